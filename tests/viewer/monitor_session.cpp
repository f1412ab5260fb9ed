#include "monitor_session.h"

#include <cstring>

#include "protocol/lmfields.h"
#include "support/text.h"
#include "tools/driver/paths.h"

namespace {

LMREQUEST EmptyRequest(int32_t code)
{
    LMREQUEST request;
    // Clears the payload as well, so fields that a command does not set go out as zero.
    std::memset(&request, 0, sizeof request);
    request.nCommand = code;
    return request;
}

}  // namespace

std::wstring TestProgramFolder()
{
    return qsui::ProgramFolder() + L"\\";
}

bool CMonitorSession::Start(std::wstring* error)
{
    const qsui::Outcome started = m_qsmon.Start();
    // *error is written only on failure.
    if (!started)
        *error = WideFromUtf8(started.message);
    return static_cast<bool>(started);
}

MonitorAnswer CMonitorSession::Send(const LMREQUEST& request)
{
    MonitorAnswer answer;
    const qsui::Reply reply = m_qsmon.Send(request, kAnswerTimeoutMs);
    answer.transport = reply.status;
    // A reply can have an OK status and still not count as arrived; it is reported as an I/O
    // error, so callers need to check only transport.
    if (answer.transport == RTOU_OK && !reply.Arrived())
        answer.transport = RTOU_E_IO;
    answer.nResult = reply.response.nResult;
    answer.nStatus = reply.response.u.status.nStatus;
    return answer;
}

MonitorAnswer CMonitorSession::Command(int32_t code)
{
    return Send(EmptyRequest(code));
}

MonitorAnswer CMonitorSession::ViewerOpen(const std::wstring& iniPath)
{
    LMREQUEST request = EmptyRequest(LMCMD_VIEWEROPEN);
    WriteField(request.u.viewer.szIniPath, std::u16string(iniPath.begin(), iniPath.end()));
    return Send(request);
}

MonitorAnswer CMonitorSession::ViewerParams(int32_t wParam, int32_t lParam)
{
    LMREQUEST request = EmptyRequest(LMCMD_VIEWERPARAMS);
    request.u.forward.nWParam = wParam;
    request.u.forward.nLParam = lParam;
    return Send(request);
}

bool CMonitorSession::Shutdown(DWORD timeoutMs)
{
    return static_cast<bool>(m_qsmon.Shutdown(timeoutMs));
}

bool CMonitorSession::HasExited() const
{
    return !m_qsmon.IsRunning();
}
