/*
 * Starts a monitor process, sends it request frames by server name, and reads back the log that
 * its relay writes. Process owns the child and ends it when destroyed, while the senders open a
 * fresh client for each frame: Send goes through SendFrame, and WaitServing repeats Send until the
 * monitor answers. CallLog only supplies a file path, which has to reach the child through its
 * environment before it starts. The file is read anew on each query, and Field and IsCall take its
 * lines apart.
 */
#include "spine/monitor_fixture.h"

#include <atomic>
#include <fstream>
#include <sstream>

#include "protocol/lmfields.h"
#include "relay/qsrelay.h"

namespace spine {

std::wstring BinDir()
{
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring s(path, n);
    return s.substr(0, s.find_last_of(L"\\/"));
}

std::wstring UniqueServerName(const wchar_t* tag)
{
    // The process id keeps test programs that run side by side apart, and the counter keeps calls
    // within one program apart. The first call with tag "log" in process 1234 gives
    // "qs-spine-log-1234-1".
    static std::atomic<int> counter{0};
    return std::wstring(L"qs-spine-") + tag + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(++counter);
}

Process::Process(const std::wstring& exe, const std::wstring& commandLine,
                 const std::vector<std::pair<std::wstring, std::wstring>>& env)
{
    // The child gets no environment block of its own and inherits this process's, so the variables
    // must be set before CreateProcessW. They are removed afterwards, not restored, so a name that
    // had a value here ends up unset.
    for (const auto& kv : env)
        SetEnvironmentVariableW(kv.first.c_str(), kv.second.c_str());
    // CreateProcessW may write into the command line, so it gets a writable copy with its own
    // terminating zero.
    std::vector<wchar_t> cmd(commandLine.begin(), commandLine.end());
    cmd.push_back(L'\0');
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        CloseHandle(pi.hThread);
        handle_ = pi.hProcess;
        id_ = pi.dwProcessId;
    }
    for (const auto& kv : env)
        SetEnvironmentVariableW(kv.first.c_str(), nullptr);
}

Process::~Process()
{
    if (handle_) {
        // A wait of zero only asks whether the process still runs. TerminateProcess returns before
        // the process is gone, hence the second wait.
        if (WaitForSingleObject(handle_, 0) == WAIT_TIMEOUT) {
            TerminateProcess(handle_, 1);
            WaitForSingleObject(handle_, 5000);
        }
        CloseHandle(handle_);
    }
}

bool Process::WaitExit(DWORD milliseconds)
{
    return handle_ && WaitForSingleObject(handle_, milliseconds) == WAIT_OBJECT_0;
}

DWORD Process::ExitCode() const
{
    // STILL_ACTIVE is also the result for a process that never started, so call WaitExit first.
    DWORD code = STILL_ACTIVE;
    if (handle_)
        GetExitCodeProcess(handle_, &code);
    return code;
}

LMREQUEST MakeRequest(int32_t command, const std::u16string& title, int32_t p1, int32_t p2, int32_t p3, int32_t p4)
{
    LMREQUEST r{};
    r.nCommand = command;
    WriteField(r.u.params.szTitle, title);
    r.u.params.nParam1 = p1;
    r.u.params.nParam2 = p2;
    r.u.params.nParam3 = p3;
    r.u.params.nParam4 = p4;
    return r;
}

int SendFrame(const std::wstring& server, const void* frame, size_t size, std::vector<uint8_t>* response,
              DWORD timeoutMs)
{
    HRTOUCLIENT client = nullptr;
    int status = RtouClientOpenW(server.c_str(), timeoutMs, &client);
    if (status != RTOU_OK)
        return status;
    std::vector<uint8_t> buffer(4096);
    DWORD got = 0;
    status = RtouClientSend(client, frame, static_cast<DWORD>(size), buffer.data(), static_cast<DWORD>(buffer.size()),
                            &got, timeoutMs);
    RtouClientClose(client);
    // A null response is allowed, and a failed send leaves *response untouched.
    if (status == RTOU_OK && response)
        response->assign(buffer.begin(), buffer.begin() + got);
    return status;
}

int Send(const std::wstring& server, const LMREQUEST& request, LMRESPONSE* response, DWORD timeoutMs)
{
    std::vector<uint8_t> bytes;
    int status = SendFrame(server, &request, sizeof request, &bytes, timeoutMs);
    if (status == RTOU_OK) {
        // The size is checked before the copy, so an answer of another length becomes RTOU_E_IO
        // and never overruns the structure.
        if (bytes.size() != sizeof(LMRESPONSE))
            return RTOU_E_IO;
        memcpy(response, bytes.data(), bytes.size());
    }
    return status;
}

bool WaitServing(const std::wstring& server, DWORD timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    LMREQUEST nop = MakeRequest(LMCMD_NOP);
    // At least one attempt is made, even with a limit of zero. The limit is checked between
    // attempts, so a slow last one can run past it.
    do {
        LMRESPONSE r{};
        if (Send(server, nop, &r, 2000) == RTOU_OK && r.nResult == 1)
            return true;
        Sleep(20);
    } while (GetTickCount64() < deadline);
    return false;
}

CallLog::CallLog()
{
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    path_ = std::wstring(dir) + UniqueServerName(L"log") + L".txt";
    DeleteFileW(path_.c_str());
}

CallLog::~CallLog()
{
    DeleteFileW(path_.c_str());
}

bool CallLog::Exists() const
{
    return GetFileAttributesW(path_.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::pair<int64_t, std::string>> CallLog::Timed() const
{
    std::vector<std::pair<int64_t, std::string>> lines;
    std::ifstream in(path_.c_str());
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t space = line.find(' ');
        // A line such as "1500 RtouCloseServer server=7" splits at its first space into 1500 and
        // the rest. Lines without a space are skipped.
        if (space == std::string::npos)
            continue;
        lines.emplace_back(std::stoll(line.substr(0, space)), line.substr(space + 1));
    }
    return lines;
}

std::vector<std::string> CallLog::Calls() const
{
    std::vector<std::string> calls;
    for (const auto& l : Timed())
        calls.push_back(l.second);
    return calls;
}

std::string Field(const std::string& line, const std::string& key)
{
    // The leading space stops "id" from matching inside "pid=7".
    const std::string k = " " + key + "=";
    size_t at = line.find(k);
    if (at == std::string::npos)
        return std::string();
    at += k.size();
    // For the last field find returns npos, and substr then stops at the end of the line.
    return line.substr(at, line.find(' ', at) - at);
}

bool IsCall(const std::string& line, const std::string& call)
{
    // The name must end at a space or at the end of the line, so "RtouClose" does not match
    // "RtouCloseServer".
    return line.compare(0, call.size(), call) == 0 && (line.size() == call.size() || line[call.size()] == ' ');
}

}  // namespace spine
