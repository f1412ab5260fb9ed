// The facts of the system a run had, for its report: the Windows version
// and build (RtlGetVersion, which no compatibility shim bends), the
// display's DPI and size, the language, which of the dialogs' faces the
// fonts give, and Wine when it runs under it.
#pragma once

#include "tools/testrun/run_report.h"

namespace qstestrun {

// Fills the system's lines of facts.
void ReadSystemFacts(ReportFacts* facts);

}  // namespace qstestrun
