/*
 * Runs a child process and collects its stdout and stderr through two anonymous pipes. RunChild
 * builds a quoted command line and hands it to RunChildWithCommandLine, which starts the process,
 * lets one detached thread per pipe read to the end, and waits for the process first and the pipes
 * second. Each reader shares ownership of its state with its thread, so the caller can give up on
 * a pipe without pulling memory from under the thread. The text of a reader may be touched only
 * after its future is ready.
 */
#include "child_process.h"

#include <future>
#include <memory>
#include <thread>

namespace relaytest {

namespace {

// Reads a pipe to its end on a thread of its own. The reader owns the pipe
// and its text, so that it may be left behind when a process that should
// not have it keeps the pipe open.
struct PipeReader {
    HANDLE pipe;
    std::string text;
    std::promise<void> done;
};

std::future<void> StartReading(const std::shared_ptr<PipeReader>& reader)
{
    std::future<void> done = reader->done.get_future();
    std::thread([reader] {
        char buffer[4096];
        DWORD read = 0;
        // ReadFile fails once the last write handle of the pipe is closed, which is the normal end
        // of the loop.
        while (ReadFile(reader->pipe, buffer, sizeof buffer, &read, nullptr) && read)
            reader->text.append(buffer, read);
        CloseHandle(reader->pipe);
        // This comes after the last append, so whoever sees the future ready also sees the
        // complete text.
        reader->done.set_value();
    }).detach();
    return done;
}

}  // namespace

std::wstring BesideTestProgram(const wchar_t* fileName)
{
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dir(path, n);
    dir.resize(dir.find_last_of(L"\\/") + 1);
    return dir + fileName;
}

std::wstring QuoteArgument(const std::wstring& argument)
{
    // An empty argument has to be quoted, or it would vanish from the command line.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    // Length of the current run of backslashes. They are held back because how many to write
    // depends on the character that follows: a\b keeps its one, while a\"b gets three before the
    // quote, two for the backslash and one to escape the quote.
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
    // The closing quote comes next, so a trailing run is doubled too: the argument "a b\" without
    // its quotes is written as "a b\\" with them.
    quoted.append(backslashes * 2, L'\\');
    quoted.push_back(L'"');
    return quoted;
}

ChildResult RunChild(const std::wstring& program, const std::vector<std::wstring>& arguments, DWORD timeoutMs)
{
    std::wstring commandLine = QuoteArgument(program);
    for (const auto& argument : arguments)
        commandLine += L" " + QuoteArgument(argument);
    return RunChildWithCommandLine(program, commandLine, timeoutMs);
}

ChildResult RunChildWithCommandLine(const std::wstring& program, std::wstring commandLine, DWORD timeoutMs)
{
    ChildResult result;
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
    if (!CreatePipe(&outRead, &outWrite, &inherit, 0))
        return result;
    if (!CreatePipe(&errRead, &errWrite, &inherit, 0)) {
        CloseHandle(outRead);
        CloseHandle(outWrite);
        return result;
    }
    // Both pipes were created inheritable. The child should get only the write ends, so the read
    // ends are taken out of inheritance.
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);

    // CreateProcessW may write into the command line, so it gets this function's own copy, with a
    // terminator inside the buffer.
    commandLine.push_back(L'\0');
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION process = {};
    result.started = CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                    nullptr, nullptr, &startup, &process) != FALSE;
    // The parent's write ends must go before reading, or the pipes would not reach their end after
    // the child exits. If the child did not start, this makes both readers finish at once with
    // empty text.
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    auto out = std::make_shared<PipeReader>();
    auto err = std::make_shared<PipeReader>();
    out->pipe = outRead;
    err->pipe = errRead;
    // Reading starts before the wait for the process, because a child that fills a pipe nobody
    // reads would block until the time limit.
    std::future<void> outDone = StartReading(out);
    std::future<void> errDone = StartReading(err);
    if (result.started) {
        result.finished = WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_OBJECT_0;
        if (!result.finished)
            TerminateProcess(process.hProcess, 1);
        // TerminateProcess does not wait for the process to be gone. Without this wait the exit
        // code could still read as STILL_ACTIVE. A child ended here reports exit code 1.
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &result.exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    // A process started by the child can inherit the write ends and keep them open after the child
    // has ended, so this wait is bounded as well.
    result.outputClosed = outDone.wait_for(std::chrono::seconds(10)) == std::future_status::ready &&
                          errDone.wait_for(std::chrono::seconds(1)) == std::future_status::ready;
    // Otherwise a reader may still be appending, so its text is left alone and out and err stay
    // empty.
    if (result.outputClosed) {
        result.out = out->text;
        result.err = err->text;
    }
    return result;
}

}  // namespace relaytest
