// The kit's programs run in lanes, each with its time limit, each program's
// output in a log of its own and its cases read as they come: the console
// shows each program as it starts and ends, each case's result, and what
// each lane runs now.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tools/testrun/console.h"
#include "tools/testrun/program_result.h"
#include "tools/testrun/run_queue.h"
#include "tools/testrun/selection.h"

namespace qstestrun {

struct KitPlaces {
    std::wstring kit;      // the kit's folder, where the manifest lies
    std::wstring workDir;  // where the programs run
    std::wstring logs;     // each run's output
    std::wstring reports;  // GoogleTest's XML report of each run
};

// Runs every planned run in `lanes` lanes; ends early, the running programs
// ended, once `stop` is set. The results come in the order of the plan.
std::vector<ProgramRun> RunKit(const std::vector<PlannedRun>& plan, const CSelection& selection,
                               const KitPlaces& places, int lanes, HANDLE stop, CConsole* console);

}  // namespace qstestrun
