#include "tools/qssend/monitor_start.h"

#include <cstring>
#include <utility>
#include <vector>

#include "protocol/lmproto.h"
#include "relay/qsrelay.h"
#include "tools/qssend/exit_codes.h"
#include "tools/qssend/system_error.h"
#include "tools/qssend/transport.h"

namespace qssend {

namespace {

// Starts program with commandLine as its whole command line, as the print
// path does: without a console of ours, the null device as its standard
// handles, and nothing else inherited. So the monitor never holds on to
// qssend's output or console (a caller that reads that output to its end
// would otherwise wait for the monitor to end).
bool StartDetached(const std::wstring& program, std::vector<wchar_t>& commandLine, CHandle* process, DWORD* processId)
{
    // Where the handle list is not honoured, every inheritable handle goes
    // along: ours must not be among them.
    for (DWORD stream : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        HANDLE own = GetStdHandle(stream);
        if (own && own != INVALID_HANDLE_VALUE)
            SetHandleInformation(own, HANDLE_FLAG_INHERIT, 0);
    }
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    const CHandle nulDevice(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        &inheritable, OPEN_EXISTING, 0, nullptr));
    if (!nulDevice)
        return false;
    HANDLE nul = nulDevice.Get();
    STARTUPINFOEXW startup = {};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = nul;
    startup.StartupInfo.hStdOutput = nul;
    startup.StartupInfo.hStdError = nul;
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<uint8_t> attributes(size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
    const bool listed = size && InitializeProcThreadAttributeList(list, 1, 0, &size) &&
                        UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &nul, sizeof nul,
                                                  nullptr, nullptr);
    if (listed)
        startup.lpAttributeList = list;
    PROCESS_INFORMATION info = {};
    const BOOL started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, listed ? TRUE : FALSE,
                                        DETACHED_PROCESS | (listed ? EXTENDED_STARTUPINFO_PRESENT : 0), nullptr, nullptr,
                                        &startup.StartupInfo, &info);
    const DWORD error = GetLastError();
    if (started) {
        CHandle thread(info.hThread);
        process->Reset(info.hProcess);
        *processId = info.dwProcessId;
    }
    if (listed)
        DeleteProcThreadAttributeList(list);
    SetLastError(error);
    return started != FALSE;
}

}  // namespace

bool StartMonitor(const std::wstring& program, const std::wstring& server, DWORD timeoutMs,
                  CStartedMonitor* monitor, StartFailure* failure)
{
    // The whole command line of the monitor is the server name.
    std::vector<wchar_t> commandLine(server.begin(), server.end());
    commandLine.push_back(L'\0');
    CHandle process;
    DWORD processId = 0;
    if (!StartDetached(program, commandLine, &process, &processId)) {
        failure->exitCode = kExitUsage;
        failure->reason = L"cannot start " + program + L": " + DescribePathError(program, GetLastError());
        return false;
    }
    const std::wstring pid = std::to_wstring(processId);

    LMREQUEST nop;
    std::memset(&nop, 0, sizeof nop);
    nop.nCommand = LMCMD_NOP;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&nop);
    const std::vector<uint8_t> frame(bytes, bytes + sizeof nop);
    const ULONGLONG deadline = DeadlineAfter(timeoutMs);
    std::wstring why = L"no answer to command 8 in time";
    failure->exitCode = kExitNoAnswer;
    for (;;) {
        LMRESPONSE response;
        DWORD size = 0;
        const int result = SendOnce(server, frame, deadline, &response, &size);
        const bool ended = WaitForSingleObject(process.Get(), 0) == WAIT_OBJECT_0;
        if (result == RTOU_OK && !ended) {
            monitor->Adopt(std::move(process), processId);
            return true;
        }
        if (ended) {
            DWORD code = 0;
            GetExitCodeProcess(process.Get(), &code);
            why = result == RTOU_OK ? L"the monitor ended; another process serves that name"
                                    : L"the monitor ended (exit code " + std::to_wstring(code) + L") before answering";
            break;
        }
        if (result == RTOU_E_ARGS) {
            failure->exitCode = kExitUsage;
            why = DescribeSendFailure(result);
            break;
        }
        const DWORD remaining = Remaining(deadline);
        if (remaining == 0 || result == RTOU_E_TIMEOUT)
            break;
        // Not serving yet: look again shortly, or as soon as it ends.
        WaitForSingleObject(process.Get(), remaining < 20 ? remaining : 20);
    }
    failure->reason = L"server \"" + server + L"\" (pid " + pid + L"): " + why;
    return false;
}

void CStartedMonitor::Adopt(CHandle process, DWORD processId)
{
    m_process = std::move(process);
    m_processId = processId;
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
