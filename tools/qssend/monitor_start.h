// A monitor started the way the print path starts it: its whole command line
// the server name, no console of qssend's, and ready once it answers
// command 8. Going out of scope leaves it running.
#pragma once

#include <windows.h>

#include <string>

#include "base/handle.h"

namespace qssend {

class CStartedMonitor {
public:
    // Starts program on server and waits up to timeoutMs until it answers.
    // False with the reason, in one line, when it could not be started, ended
    // first or did not answer in time.
    bool Start(const std::wstring& program, const std::wstring& server, DWORD timeoutMs, std::wstring* reason);

    DWORD ProcessId() const { return m_processId; }

    // True when the process has ended within timeoutMs.
    bool WaitEnd(DWORD timeoutMs) const;

    // Ends the process by force and waits for it to be gone.
    void Terminate();

private:
    CHandle m_process;
    DWORD m_processId = 0;
};

}  // namespace qssend
