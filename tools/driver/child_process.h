// Child processes, started in one place for the tests, the tools' tests and
// the benchmarks:
// - ChildProcess: a program started and owned: started with an exact command
//   line and, if asked, extra environment variables; waited for with a time
//   limit; ended by force when its owner goes away and it still runs.
// - RunChild: a program run to its end with its output captured.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/handle.h"
#include "tools/driver/outcome.h"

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

// What a program run to its end left behind.
struct ChildResult {
    bool started = false;
    bool finished = false;      // ended within the time limit (else it was ended)
    bool outputClosed = false;  // its output pipes reached their end: no
                                // other process held on to them
    DWORD exitCode = 0;
    std::string out;            // stdout and stderr, as bytes
    std::string err;
    DWORD startError = 0;       // CreateProcessW's error when it did not start

    // How it went, for a failure message: not started (and why), ended at
    // the time limit, its output held open, or its exit code.
    std::string Describe() const;
};

// One argument quoted so that the child's CommandLineToArgvW (and the C
// runtime) reads it back unchanged.
std::wstring QuoteArgument(const std::wstring& argument);

// Runs program with the arguments, waits up to timeoutMs.
ChildResult RunChild(const std::wstring& program, const std::vector<std::wstring>& arguments,
                     DWORD timeoutMs = 60000);

// Runs program with commandLine as its whole command line, as it is.
ChildResult RunChildWithCommandLine(const std::wstring& program, std::wstring commandLine, DWORD timeoutMs);

// RunChild, calling watch with the process every periodMs while it runs and
// once more when it has ended (to read its figures from outside).
ChildResult RunChildWatched(const std::wstring& program, const std::vector<std::wstring>& arguments, DWORD timeoutMs,
                            DWORD periodMs, const std::function<void(HANDLE process)>& watch);

}  // namespace qsui
