// The monitor under test: qsmon.exe started with a server name of its own as
// its whole command line, ready once a no-op request is answered, and shut
// down with the shutdown request when the test is over (ended by force if it
// does not go).
#pragma once

#include <windows.h>

#include <string>

#include "protocol/lmproto.h"
#include "tools/driver/child_process.h"
#include "tools/driver/outcome.h"
#include "tools/driver/pending_reply.h"
#include "tools/driver/relay_sender.h"
#include "tools/driver/wait.h"

namespace qsui {

// Time a request that waits on the operator may take in a test.
constexpr DWORD kOperatorReplyMs = 30000;

class QsmonProcess {
public:
    struct Options {
        std::wstring exePath;        // empty: qsmon.exe next to the test program
        std::wstring serverName;     // empty: a unique name
        EnvironmentOverrides environment;
        DWORD startTimeoutMs = kProcessWaitMs;
    };

    QsmonProcess() = default;
    explicit QsmonProcess(Options options) : m_options(std::move(options)) {}
    ~QsmonProcess();
    QsmonProcess(const QsmonProcess&) = delete;
    QsmonProcess& operator=(const QsmonProcess&) = delete;

    // Starts the program and waits until it answers command 8 with nResult 1.
    Outcome Start();

    const std::wstring& ServerName() const { return m_serverName; }
    DWORD ProcessId() const { return m_process.ProcessId(); }
    bool IsRunning() const { return m_process.IsRunning(); }
    const ChildProcess& Process() const { return m_process; }

    // Sends one request and waits up to timeoutMs for its response.
    Reply Send(const LMREQUEST& request, DWORD timeoutMs = kShortWaitMs * 5) const;

    // Sends one request on a thread of its own. If the reply is still
    // outstanding when the returned object goes away, the monitor is ended
    // by force: a test that failed half-way never hangs.
    PendingReply SendAsync(const LMREQUEST& request, DWORD timeoutMs = kOperatorReplyMs);

    // Sends command 255 and waits for the process to end; success when it
    // answered with nResult 1 and ended within timeoutMs.
    Outcome Shutdown(DWORD timeoutMs = kProcessWaitMs);

    void Kill() { m_process.Kill(); }

private:
    Options m_options;
    std::wstring m_serverName;
    ChildProcess m_process;
};

}  // namespace qsui
