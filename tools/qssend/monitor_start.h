// A monitor started the way the print path starts it: its whole command line
// the server name, no console of qssend's, and ready once it answers
// command 8. StartMonitor is the one place qssend starts a monitor (--start,
// and --replay --start for each job); it can be replaced by another start
// that keeps the same promise.
#pragma once

#include <windows.h>

#include <string>

#include "base/handle.h"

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
    void Adopt(CHandle process, DWORD processId);

private:
    CHandle m_process;
    DWORD m_processId = 0;
};

// Why a start failed, in one line, and qssend's exit code for it:
// kExitUsage when the program cannot be run at all (with the system's
// reason) or the name cannot be served; kExitNoAnswer when it ran and ended
// first or did not answer in time.
struct StartFailure {
    int exitCode = 0;
    std::wstring reason;
};

// Starts program on server and waits up to timeoutMs until it answers.
bool StartMonitor(const std::wstring& program, const std::wstring& server, DWORD timeoutMs, CStartedMonitor* monitor,
                  StartFailure* failure);

}  // namespace qssend
