// qssend: sends one request to a relay server and prints the response as
// one line of JSON, or starts a monitor the way the print path does and
// waits until it answers; or lists the commands it knows by name; or sums
// up the monitor's traffic trace.
#include <windows.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/handle.h"
#include "protocol/lmframe.h"
#include "protocol/lmproto.h"
#include "relay/qsrelay.h"
#include "support/files.h"
#include "support/text.h"
#include "tools/qssend/commands.h"
#include "tools/qssend/json.h"
#include "tools/qssend/options.h"
#include "tools/qssend/request.h"
#include "tools/qssend/trace_summary.h"

namespace {

using qssend::Options;

constexpr int kExitAnswered = 0;
constexpr int kExitUsage = 2;
constexpr int kExitNoAnswer = 3;
// Files it reads (a raw frame, a trace) are refused beyond this size.
constexpr uint64_t kLargestFile = 64ull << 20;

void Write(DWORD stream, const std::string& text)
{
    DWORD written = 0;
    WriteFile(GetStdHandle(stream), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

int Fail(int code, const std::wstring& message)
{
    Write(STD_ERROR_HANDLE, "qssend: " + Utf8(message) + "\n");
    return code;
}

const wchar_t* Describe(int result)
{
    switch (result) {
    case RTOU_E_ARGS: return L"the server name cannot be served (empty or too long)";
    case RTOU_E_NOSERVER: return L"no server of that name can be reached";
    case RTOU_E_TIMEOUT: return L"the time limit passed without an answer";
    case RTOU_E_DISCONNECTED: return L"the server closed the connection without an answer";
    case RTOU_E_BROKEN: return L"the connection is broken";
    default: return L"the transport failed";
    }
}

ULONGLONG DeadlineAfter(DWORD timeoutMs)
{
    return timeoutMs == INFINITE ? ~0ULL : GetTickCount64() + timeoutMs;
}

DWORD Remaining(ULONGLONG deadline)
{
    if (deadline == ~0ULL)
        return INFINITE;
    const ULONGLONG now = GetTickCount64();
    return now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
}

// One request through a fresh client: RTOU_OK with the response, or the
// code of the step that failed.
int SendOnce(const std::wstring& server, const std::vector<uint8_t>& frame, ULONGLONG deadline, LMRESPONSE* response,
             DWORD* responseSize)
{
    HRTOUCLIENT client = nullptr;
    int result = RtouClientOpenW(server.c_str(), Remaining(deadline), &client);
    if (result != RTOU_OK)
        return result;
    std::memset(response, 0, sizeof *response);
    result = RtouClientSend(client, frame.data(), static_cast<DWORD>(frame.size()), response, sizeof *response,
                            responseSize, Remaining(deadline));
    RtouClientClose(client);
    return result;
}

int RunSend(const Options& options)
{
    std::vector<uint8_t> frame;
    int32_t command = options.command;
    if (options.hasRaw) {
        std::string bytes;
        if (!ReadWholeFile(options.rawPath, &bytes, kLargestFile))
            return Fail(kExitUsage, L"cannot read " + options.rawPath);
        frame.assign(bytes.begin(), bytes.end());
        if (!options.hasCommand && frame.size() >= sizeof command)
            std::memcpy(&command, frame.data(), sizeof command);
    } else {
        frame = qssend::BuildRequest(options);
    }

    LMRESPONSE response;
    DWORD size = 0;
    const int result = SendOnce(options.server, frame, DeadlineAfter(options.timeoutMs), &response, &size);
    if (result != RTOU_OK)
        return Fail(kExitNoAnswer, L"server \"" + options.server + L"\": " + Describe(result));
    if (!IsResponseFrame(size))
        return Fail(kExitNoAnswer, L"server \"" + options.server + L"\": a response of " + std::to_wstring(size) +
                                       L" bytes instead of " + std::to_wstring(LM_RESPONSE_SIZE));
    Write(STD_OUTPUT_HANDLE, qssend::ResponseJson(command, response) + "\n");
    return kExitAnswered;
}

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

int RunStart(const Options& options)
{
    // The whole command line of the monitor is the server name.
    std::vector<wchar_t> commandLine(options.server.begin(), options.server.end());
    commandLine.push_back(L'\0');
    CHandle process;
    DWORD processId = 0;
    if (!StartDetached(options.startPath, commandLine, &process, &processId))
        return Fail(kExitNoAnswer, L"cannot start " + options.startPath + L" (error " +
                                       std::to_wstring(GetLastError()) + L")");
    const std::wstring pid = std::to_wstring(processId);

    LMREQUEST nop;
    std::memset(&nop, 0, sizeof nop);
    nop.nCommand = LMCMD_NOP;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&nop);
    const std::vector<uint8_t> frame(bytes, bytes + sizeof nop);
    const ULONGLONG deadline = DeadlineAfter(options.timeoutMs);
    std::wstring reason = L"no answer to command 8 in time";
    for (;;) {
        LMRESPONSE response;
        DWORD size = 0;
        const int result = SendOnce(options.server, frame, deadline, &response, &size);
        const bool ended = WaitForSingleObject(process.Get(), 0) == WAIT_OBJECT_0;
        if (result == RTOU_OK && !ended) {
            Write(STD_OUTPUT_HANDLE, "{\"pid\":" + Utf8(pid) + "}\n");
            return kExitAnswered;
        }
        if (ended) {
            DWORD code = 0;
            GetExitCodeProcess(process.Get(), &code);
            reason = result == RTOU_OK ? L"the monitor ended; another process serves that name"
                                       : L"the monitor ended (exit code " + std::to_wstring(code) + L") before answering";
            break;
        }
        if (result == RTOU_E_ARGS) {
            reason = Describe(result);
            break;
        }
        const DWORD remaining = Remaining(deadline);
        if (remaining == 0 || result == RTOU_E_TIMEOUT)
            break;
        // Not serving yet: look again shortly, or as soon as it ends.
        WaitForSingleObject(process.Get(), remaining < 20 ? remaining : 20);
    }
    return Fail(kExitNoAnswer, L"server \"" + options.server + L"\" (pid " + pid + L"): " + reason);
}

int RunTraceSummary(const Options& options)
{
    std::vector<std::string> contents;
    for (const std::wstring& path : options.tracePaths) {
        std::string bytes;
        if (!ReadWholeFile(path, &bytes, kLargestFile))
            return Fail(kExitUsage, L"cannot read " + path);
        contents.push_back(std::move(bytes));
    }
    Write(STD_OUTPUT_HANDLE, qssend::TraceSummary(contents));
    return kExitAnswered;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    Options options;
    std::wstring error;
    if (!qssend::ParseOptions(argc, argv, &options, &error)) {
        Write(STD_ERROR_HANDLE, "qssend: " + Utf8(error) + "\n" + qssend::kUsage);
        return kExitUsage;
    }
    switch (options.mode) {
    case Options::Mode::ListCommands:
        Write(STD_OUTPUT_HANDLE, qssend::CommandTable());
        return kExitAnswered;
    case Options::Mode::Version:
        Write(STD_OUTPUT_HANDLE, "qssend " QSMON_VERSION "\n");
        return kExitAnswered;
    case Options::Mode::Start:
        return RunStart(options);
    case Options::Mode::TraceSummary:
        return RunTraceSummary(options);
    case Options::Mode::Send:
        break;
    }
    return RunSend(options);
}
