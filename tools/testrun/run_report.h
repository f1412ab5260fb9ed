// What the runner tells at the end of a run: on the console, each skipped
// case with its reason, each failed case with its output, and the counts as
// the last line; in the text report a lab sends back, the system the run
// had and what did not pass. Plain C++: the system's facts are read
// elsewhere (system_facts.h).
#pragma once

#include <string>
#include <vector>

#include "tools/testrun/program_result.h"

namespace qstestrun {

// The lines of the run's end: skipped and failed cases, then
// "N passed, N failed" (", N skipped" when there are skips) as the last.
std::string SummaryText(const std::vector<ProgramRun>& runs);

// The last line of SummaryText alone.
std::string CountsLine(const std::vector<ProgramRun>& runs);

// The facts at the head of the text report, each one line of text.
struct ReportFacts {
    std::string kit;        // "QSMON 5.5.0, extended profile (64-bit programs)"
    std::string started;    // local time
    std::string run;        // "512 s, 2 lanes"
    std::string selection;  // empty: every case
    std::string windows;    // version and build
    std::string display;    // DPI and size
    std::string language;   // UI language and code page
    std::string fonts;      // the dialogs' faces present
    std::string wine;       // empty, or the Wine it ran under
    bool interrupted = false;
};

std::string TextReport(const ReportFacts& facts, const std::vector<ProgramRun>& runs);

}  // namespace qstestrun
