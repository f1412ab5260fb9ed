#include "tools/driver/child_process.h"

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "tools/driver/text.h"
#include "tools/driver/wait.h"

namespace qsui {

namespace {

bool SameName(const std::wstring& entry, const std::wstring& name)
{
    // Entries are NAME=VALUE; names compare without regard to case.
    if (entry.size() <= name.size() || entry[name.size()] != L'=')
        return false;
    return ::CompareStringOrdinal(entry.c_str(), static_cast<int>(name.size()), name.c_str(),
                                  static_cast<int>(name.size()), TRUE) == CSTR_EQUAL;
}

// Reads a pipe to its end on a thread of its own. The reader owns the pipe
// and its text, so that it may be left behind when a process that should
// not have it keeps the pipe open.
struct PipeReader {
    CHandle pipe;
    std::string text;
    std::promise<void> done;
};

std::future<void> StartReading(const std::shared_ptr<PipeReader>& reader)
{
    std::future<void> done = reader->done.get_future();
    std::thread([reader] {
        char buffer[4096];
        DWORD read = 0;
        while (::ReadFile(reader->pipe.Get(), buffer, sizeof buffer, &read, nullptr) && read)
            reader->text.append(buffer, read);
        reader->pipe.Reset();
        reader->done.set_value();
    }).detach();
    return done;
}

}  // namespace

std::vector<wchar_t> BuildEnvironmentBlock(const EnvironmentOverrides& overrides)
{
    std::vector<std::wstring> entries;
    if (wchar_t* block = ::GetEnvironmentStringsW()) {
        for (const wchar_t* p = block; *p; p += wcslen(p) + 1) {
            std::wstring entry(p);
            bool replaced = false;
            for (const auto& o : overrides)
                replaced = replaced || SameName(entry, o.first);
            if (!replaced)
                entries.push_back(entry);
        }
        ::FreeEnvironmentStringsW(block);
    }
    for (const auto& o : overrides)
        entries.push_back(o.first + L"=" + o.second);

    std::vector<wchar_t> out;
    for (const auto& e : entries) {
        out.insert(out.end(), e.begin(), e.end());
        out.push_back(L'\0');
    }
    out.push_back(L'\0');
    if (out.size() == 1)
        out.push_back(L'\0');
    return out;
}

ChildProcess::~ChildProcess()
{
    if (IsRunning())
        Kill();
}

Outcome ChildProcess::Start(const std::wstring& path, const std::wstring& commandLine,
                            const EnvironmentOverrides& environment)
{
    if (IsRunning())
        return Outcome::Failure("a process is already running in this slot");
    m_process.Reset();
    m_processId = 0;

    // CreateProcessW may write into the command line: hand it a copy.
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    std::vector<wchar_t> env;
    DWORD flags = 0;
    if (!environment.empty()) {
        env = BuildEnvironmentBlock(environment);
        flags |= CREATE_UNICODE_ENVIRONMENT;
    }

    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, FALSE, flags,
                          env.empty() ? nullptr : env.data(), nullptr, &si, &pi))
        return Outcome::Failure("could not start " + Narrow(path) + ": " + LastErrorText());
    const CHandle thread(pi.hThread);  // only the process is kept
    m_process.Reset(pi.hProcess);
    m_processId = pi.dwProcessId;
    return Outcome::Success();
}

bool ChildProcess::IsRunning() const
{
    return m_process && ::WaitForSingleObject(m_process.Get(), 0) == WAIT_TIMEOUT;
}

bool ChildProcess::WaitExit(DWORD timeoutMs, DWORD* exitCode) const
{
    if (!m_process)
        return false;
    if (::WaitForSingleObject(m_process.Get(), timeoutMs) != WAIT_OBJECT_0)
        return false;
    if (exitCode && !::GetExitCodeProcess(m_process.Get(), exitCode))
        *exitCode = static_cast<DWORD>(-1);
    return true;
}

void ChildProcess::Kill()
{
    if (!m_process)
        return;
    if (::WaitForSingleObject(m_process.Get(), 0) == WAIT_TIMEOUT) {
        ::TerminateProcess(m_process.Get(), 0xDEAD);
        ::WaitForSingleObject(m_process.Get(), kProcessWaitMs);
    }
}

std::wstring QuoteArgument(const std::wstring& argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are doubled only before a quote.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(backslashes * 2, L'\\');
    quoted.push_back(L'"');
    return quoted;
}

std::string ChildResult::Describe() const
{
    if (!started)
        return "did not start (error " + std::to_string(startError) + ")";
    std::string how = finished ? "exit code " + std::to_string(exitCode) : std::string("ended at its time limit");
    if (!outputClosed)
        how += "; its output did not reach its end";
    return how;
}

namespace {

std::wstring CommandLineOf(const std::wstring& program, const std::vector<std::wstring>& arguments)
{
    std::wstring commandLine = QuoteArgument(program);
    for (const auto& argument : arguments)
        commandLine += L" " + QuoteArgument(argument);
    return commandLine;
}

ChildResult Run(const std::wstring& program, std::wstring commandLine, DWORD timeoutMs, DWORD periodMs,
                const std::function<void(HANDLE process)>& watch)
{
    ChildResult result;
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE pipes[4] = {};
    if (!::CreatePipe(&pipes[0], &pipes[1], &inherit, 0))
        return result;
    CHandle outRead(pipes[0]), outWrite(pipes[1]);
    if (!::CreatePipe(&pipes[2], &pipes[3], &inherit, 0))
        return result;
    CHandle errRead(pipes[2]), errWrite(pipes[3]);
    ::SetHandleInformation(outRead.Get(), HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(errRead.Get(), HANDLE_FLAG_INHERIT, 0);

    commandLine.push_back(L'\0');
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = outWrite.Get();
    startup.hStdError = errWrite.Get();
    PROCESS_INFORMATION pi = {};
    result.started = ::CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                      nullptr, nullptr, &startup, &pi) != FALSE;
    if (!result.started)
        result.startError = ::GetLastError();
    CHandle process(result.started ? pi.hProcess : nullptr), thread(result.started ? pi.hThread : nullptr);
    // Only the child holds the write ends now: the readers see the end of
    // the output when it (and whatever it handed them to) is gone.
    outWrite.Reset();
    errWrite.Reset();
    auto out = std::make_shared<PipeReader>();
    auto err = std::make_shared<PipeReader>();
    out->pipe = std::move(outRead);
    err->pipe = std::move(errRead);
    std::future<void> outDone = StartReading(out);
    std::future<void> errDone = StartReading(err);
    if (result.started) {
        const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
        for (;;) {
            const ULONGLONG now = ::GetTickCount64();
            const DWORD left = now < deadline ? static_cast<DWORD>(deadline - now) : 0;
            result.finished = ::WaitForSingleObject(process.Get(), watch && periodMs < left ? periodMs : left) ==
                              WAIT_OBJECT_0;
            if (watch && (result.finished || left > 0))
                watch(process.Get());
            if (result.finished || left == 0)
                break;
        }
        if (!result.finished)
            ::TerminateProcess(process.Get(), 1);
        ::WaitForSingleObject(process.Get(), INFINITE);
        ::GetExitCodeProcess(process.Get(), &result.exitCode);
    }
    result.outputClosed = outDone.wait_for(std::chrono::seconds(10)) == std::future_status::ready &&
                          errDone.wait_for(std::chrono::seconds(1)) == std::future_status::ready;
    if (result.outputClosed) {
        result.out = out->text;
        result.err = err->text;
    }
    return result;
}

}  // namespace

ChildResult RunChild(const std::wstring& program, const std::vector<std::wstring>& arguments, DWORD timeoutMs)
{
    return Run(program, CommandLineOf(program, arguments), timeoutMs, INFINITE, nullptr);
}

ChildResult RunChildWithCommandLine(const std::wstring& program, std::wstring commandLine, DWORD timeoutMs)
{
    return Run(program, std::move(commandLine), timeoutMs, INFINITE, nullptr);
}

ChildResult RunChildWatched(const std::wstring& program, const std::vector<std::wstring>& arguments, DWORD timeoutMs,
                            DWORD periodMs, const std::function<void(HANDLE process)>& watch)
{
    return Run(program, CommandLineOf(program, arguments), timeoutMs, periodMs, watch);
}

}  // namespace qsui
