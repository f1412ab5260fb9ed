#include "monitor_session.h"

#include <atomic>
#include <cstring>
#include <vector>

#include "protocol/lmfields.h"

namespace {

const DWORD kStartTimeoutMs = 15000;

std::wstring UniqueServerName()
{
    static std::atomic<unsigned> counter{0};
    return L"qsviewer-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(GetTickCount()) + L"-" + std::to_wstring(++counter);
}

LMREQUEST EmptyRequest(int32_t code)
{
    LMREQUEST request;
    std::memset(&request, 0, sizeof request);
    request.nCommand = code;
    return request;
}

}  // namespace

std::wstring TestProgramFolder()
{
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return std::wstring();
        if (n < path.size()) {
            std::wstring full(path.data(), n);
            return full.substr(0, full.find_last_of(L'\\') + 1);
        }
        path.resize(path.size() * 2);
    }
}

CMonitorSession::~CMonitorSession()
{
    if (m_hProcess && !HasExited() && !Shutdown(5000))
        TerminateProcess(m_hProcess.Get(), 1);
    if (m_client)
        RtouClientClose(m_client);
}

bool CMonitorSession::Start(std::wstring* error)
{
    std::wstring program = TestProgramFolder() + L"qsmon.exe";
    std::wstring name = UniqueServerName();
    std::vector<wchar_t> commandLine(name.begin(), name.end());
    commandLine.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        *error = L"cannot start " + program + L", error " + std::to_wstring(GetLastError());
        return false;
    }
    CloseHandle(process.hThread);
    m_hProcess.Reset(process.hProcess);
    m_processId = process.dwProcessId;

    // The server exists once the monitor has opened it; until then the
    // relay finds no one to talk to.
    ULONGLONG deadline = GetTickCount64() + kStartTimeoutMs;
    int last = RTOU_E_NOSERVER;
    while ((last = RtouClientOpenW(name.c_str(), 500, &m_client)) != RTOU_OK) {
        if (HasExited()) {
            *error = L"qsmon.exe ended before it served " + name;
            return false;
        }
        if (GetTickCount64() > deadline) {
            *error = L"no server " + name + L" within the time limit, last error " + std::to_wstring(last);
            return false;
        }
        Sleep(20);
    }
    MonitorAnswer nop = Command(LMCMD_NOP);
    if (nop.transport != RTOU_OK || nop.nResult != 1) {
        *error = L"command 8 was not answered with 1";
        return false;
    }
    return true;
}

MonitorAnswer CMonitorSession::Send(const LMREQUEST& request)
{
    MonitorAnswer answer;
    if (!m_client)
        return answer;
    LMRESPONSE response;
    std::memset(&response, 0, sizeof response);
    DWORD size = 0;
    answer.transport = RtouClientSend(m_client, &request, sizeof request, &response, sizeof response, &size,
                                      kAnswerTimeoutMs);
    if (answer.transport == RTOU_OK && size != sizeof response)
        answer.transport = RTOU_E_IO;
    answer.nResult = response.nResult;
    answer.nStatus = response.u.status.nStatus;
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
    MonitorAnswer answer = Command(LMCMD_SHUTDOWN);
    if (answer.transport != RTOU_OK || answer.nResult != 1)
        return false;
    return m_hProcess && WaitForSingleObject(m_hProcess.Get(), timeoutMs) == WAIT_OBJECT_0;
}

bool CMonitorSession::HasExited() const
{
    return !m_hProcess || WaitForSingleObject(m_hProcess.Get(), 0) == WAIT_OBJECT_0;
}
