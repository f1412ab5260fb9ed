// A monitor started the way the print path starts it, through the relay's
// start (RtouStartMonitorW): its whole command line the server name, beside
// qssend or in the session asked for, and ready once it answers command 8
// as the process started. StartMonitor is the one place qssend starts a
// monitor (--start, and --replay --start for each job).
#pragma once

#include <windows.h>

#include <string>

#include "base/handle.h"
#include "tools/qssend/options.h"

namespace qssend {

// A monitor that serves. Going out of scope leaves it running.
class CStartedMonitor {
public:
    DWORD ProcessId() const { return m_processId; }
    bool IsStarted() const { return static_cast<bool>(m_process); }

    // True when the process has ended within timeoutMs.
    bool WaitEnd(DWORD timeoutMs) const;

    // Ends the process by force and waits for it to be gone.
    void Terminate();

    // Takes the process of a monitor that serves.
    void Adopt(CHandle process);

private:
    CHandle m_process;
    DWORD m_processId = 0;
};

// Why a start failed, in one line, and qssend's exit code for it:
// kExitUsage when the program cannot be run at all (with the system's
// reason), not in the session asked for, or the name cannot be served;
// kExitNoAnswer when it ran and ended first or did not answer in time, or
// another process serves the name already (then nothing was started).
// Nothing started is left running.
struct StartFailure {
    int exitCode = 0;
    std::wstring reason;
};

// Starts options.startPath on options.server, where options.session says,
// and waits up to options.timeoutMs until it serves.
bool StartMonitor(const Options& options, CStartedMonitor* monitor, StartFailure* failure);

}  // namespace qssend
