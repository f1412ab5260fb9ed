#include "tools/driver/qsmon_process.h"

#include "tools/driver/paths.h"
#include "tools/driver/requests.h"
#include "tools/driver/text.h"

namespace qsui {

QsmonProcess::~QsmonProcess()
{
    if (m_process.IsRunning() && !Shutdown(kProcessWaitMs))
        m_process.Kill();
}

Outcome QsmonProcess::Start()
{
    std::wstring path = m_options.exePath.empty() ? ProgramPath(L"qsmon.exe") : m_options.exePath;
    m_serverName = m_options.serverName.empty() ? UniqueName(L"qsui") : m_options.serverName;
    Outcome started = m_process.Start(path, m_serverName, m_options.environment);
    if (!started)
        return started;

    // Ready once a no-op request is answered. Until the server exists the
    // sender finds no pipe; each try is short so that an early end of the
    // process is noticed.
    const LMREQUEST nop = MakeRequest(LMCMD_NOP);
    Reply last;
    bool ready = WaitFor(
        [&]() {
            if (!m_process.IsRunning())
                return true;
            last = SendRequest(m_serverName, nop, 500);
            return last.Arrived();
        },
        m_options.startTimeoutMs, 20);
    DWORD exitCode = 0;
    if (m_process.WaitExit(0, &exitCode))
        return Outcome::Failure(Narrow(path) + " ended (exit code " + std::to_string(exitCode) +
                                ") before it answered command 8; last try: " + last.Describe());
    if (!ready)
        return Outcome::Failure(Narrow(path) + " did not answer command 8 within " +
                                std::to_string(m_options.startTimeoutMs) + " ms; last try: " +
                                last.Describe());
    if (last.Result() != 1)
        return Outcome::Failure("command 8 was answered with " + last.Describe());
    return Outcome::Success();
}

Reply QsmonProcess::Send(const LMREQUEST& request, DWORD timeoutMs) const
{
    return SendRequest(m_serverName, request, timeoutMs);
}

PendingReply QsmonProcess::SendAsync(const LMREQUEST& request, DWORD timeoutMs)
{
    ChildProcess* process = &m_process;
    return PendingReply(m_serverName, request, timeoutMs, [process]() { process->Kill(); });
}

Outcome QsmonProcess::Shutdown(DWORD timeoutMs)
{
    if (!m_process.IsRunning())
        return Outcome::Failure("the monitor is not running");
    Reply reply = SendRequest(m_serverName, MakeRequest(LMCMD_SHUTDOWN), timeoutMs);
    DWORD exitCode = 0;
    bool ended = m_process.WaitExit(timeoutMs, &exitCode);
    if (!reply.Arrived() || reply.Result() != 1)
        return Outcome::Failure("command 255 was answered with " + reply.Describe());
    if (!ended)
        return Outcome::Failure("the monitor still runs " + std::to_string(timeoutMs) +
                                " ms after command 255");
    return Outcome::Success();
}

}  // namespace qsui
