// qssend --replay: a field session played again against a monitor. The
// requests of the trace files go out one after the other, each as recorded
// and after the pause the print path had left before it (none with --fast);
// each answer is compared with the recorded one and told on a line, and a
// summary ends the output.
#pragma once

#include "tools/qssend/options.h"

namespace qssend {

// The exit status: kExitAnswered when every answer is the same,
// kExitDifferent when one differs, kExitUsage when a file cannot be read,
// kExitNoAnswer when the server cannot be reached or a request is not
// answered in time (the replay stops there).
int RunReplay(const Options& options);

}  // namespace qssend
