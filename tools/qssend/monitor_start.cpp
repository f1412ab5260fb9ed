#include "tools/qssend/monitor_start.h"

#include <utility>

#include "relay/qsrelay.h"
#include "tools/qssend/exit_codes.h"
#include "tools/qssend/system_error.h"

namespace qssend {

namespace {

DWORD RelaySession(const Options& options)
{
    switch (options.session) {
    case Options::Session::Active:
        return RTOU_SESSION_ACTIVE;
    case Options::Session::Id:
        return options.sessionId;
    case Options::Session::Default:
        break;
    }
    return RTOU_SESSION_DEFAULT;
}

std::wstring ResultText(int result, DWORD detail)
{
    const DWORD length = RtouResultTextW(result, detail, nullptr, 0);
    std::wstring text(length + 1, L'\0');
    RtouResultTextW(result, detail, &text[0], length + 1);
    text.resize(length);
    return text;
}

// Where the start was to run, as the messages name it.
std::wstring PlaceOf(const Options& options)
{
    switch (options.session) {
    case Options::Session::Active:
        return L" in the console's session";
    case Options::Session::Id:
        return L" in session " + std::to_wstring(options.sessionId);
    case Options::Session::Default:
        break;
    }
    return std::wstring();
}

}  // namespace

bool StartMonitor(const Options& options, CStartedMonitor* monitor, StartFailure* failure)
{
    HANDLE process = nullptr;
    DWORD detail = 0;
    const int result = RtouStartMonitorW(options.startPath.c_str(), options.server.c_str(), RelaySession(options),
                                         options.timeoutMs, &process, &detail);
    switch (result) {
    case RTOU_OK:
        monitor->Adopt(CHandle(process));
        return true;
    case RTOU_E_CANNOTSTART:
        failure->exitCode = kExitUsage;
        failure->reason = L"cannot start " + options.startPath + PlaceOf(options) + L": " +
                          DescribePathError(options.startPath, detail);
        return false;
    case RTOU_E_ARGS:
    case RTOU_E_NOSESSION:
    case RTOU_E_NOUSER:
    case RTOU_E_DENIED:
        failure->exitCode = kExitUsage;
        failure->reason = L"cannot start " + options.startPath + PlaceOf(options) + L" on server \"" +
                          options.server + L"\": " + ResultText(result, detail);
        return false;
    default:
        failure->exitCode = kExitNoAnswer;
        failure->reason = L"server \"" + options.server + L"\": " + ResultText(result, detail);
        return false;
    }
}

void CStartedMonitor::Adopt(CHandle process)
{
    m_process = std::move(process);
    m_processId = GetProcessId(m_process.Get());
}

bool CStartedMonitor::WaitEnd(DWORD timeoutMs) const
{
    return m_process && WaitForSingleObject(m_process.Get(), timeoutMs) == WAIT_OBJECT_0;
}

void CStartedMonitor::Terminate()
{
    if (m_process && TerminateProcess(m_process.Get(), 1))
        WaitForSingleObject(m_process.Get(), 10000);
}

}  // namespace qssend
