// One test program run to its end in a job object of its own, so that the
// program and every process it starts go together: at its time limit, when
// the run is stopped, and whatever it leaves running once it has ended. Its
// standard output and error come through one pipe, handed on line by line
// as the program writes them.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "tools/driver/child_process.h"

namespace qstestrun {

struct ProcessRun {
    std::wstring path;
    std::wstring commandLine;  // the whole of it, the program's own path first
    std::wstring folder;       // where it runs
    qsui::EnvironmentOverrides environment;
    DWORD limitMs = INFINITE;
    HANDLE stop = nullptr;  // an event that, once set, ends the program at once
};

struct ProcessOutcome {
    bool started = false;
    DWORD startError = 0;
    bool timedOut = false;
    bool stopped = false;  // by the stop event
    DWORD exitCode = 0;
    // What the program left running after it ended, "name (pid)" each:
    // ended with the job.
    std::vector<std::string> leftRunning;
};

// Runs the program; onLine gets each line of its output (without its line
// end) on another thread, the last one before this returns.
ProcessOutcome RunProcess(const ProcessRun& run, const std::function<void(const std::string&)>& onLine);

}  // namespace qstestrun
