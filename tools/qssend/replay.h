// qssend --replay: a field session played again against a monitor. The
// requests of the trace files go out one after the other, each as recorded
// and after the pause the print path had left before it (none with --fast;
// one longer than --max-pause-ms is cut to it and told); each answer is
// compared with the recorded one and told on a line, and a summary ends the
// output. The files are read line by line as the replay goes, in the same
// memory whatever their size. With --start, a monitor is started for the
// first request and again for the first request after each shutdown that
// was carried out: a trace of several jobs, one after the other, replays
// whole.
#pragma once

#include "tools/qssend/options.h"

namespace qssend {

// The exit status, the first of these that holds: kExitUsage when a file
// cannot be read (nothing replayed) or the monitor cannot be started at all;
// kExitNoAnswer when the server cannot be reached, a request is not answered
// in time or the monitor started does not serve (the replay stops there,
// whatever came before it); kExitUsage when not one line could be replayed;
// kExitDifferent when an answer differs; kExitDone.
int RunReplay(const Options& options);

}  // namespace qssend
