// A Windows program started by a test and owned by it: started with an exact
// command line and, if asked, extra environment variables; waited for with a
// time limit; ended by force when its owner goes away and it still runs.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "base/handle.h"
#include "support/ui/outcome.h"

namespace qsui {

// Variables set (or replaced) in the child's environment.
typedef std::vector<std::pair<std::wstring, std::wstring>> EnvironmentOverrides;

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(ChildProcess&&) = default;
    ChildProcess& operator=(ChildProcess&&) = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts path with commandLine as its WHOLE command line (what the child
    // sees in GetCommandLineW), in the current directory.
    Outcome Start(const std::wstring& path, const std::wstring& commandLine,
                  const EnvironmentOverrides& environment = {});

    bool IsStarted() const { return static_cast<bool>(m_process); }
    bool IsRunning() const;
    DWORD ProcessId() const { return m_processId; }
    HANDLE Handle() const { return m_process.Get(); }

    // True when the process has ended within timeoutMs; its exit code then
    // goes to *exitCode.
    bool WaitExit(DWORD timeoutMs, DWORD* exitCode = nullptr) const;

    // Ends the process by force and waits for it to be gone.
    void Kill();

private:
    CHandle m_process;
    DWORD m_processId = 0;
};

// The current environment block with the overrides applied, in the form
// CreateProcessW takes with CREATE_UNICODE_ENVIRONMENT.
std::vector<wchar_t> BuildEnvironmentBlock(const EnvironmentOverrides& overrides);

}  // namespace qsui
