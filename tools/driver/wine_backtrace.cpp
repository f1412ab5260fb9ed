#include "tools/driver/wine_backtrace.h"

#include <cstdio>

#include "base/handle.h"
#include "tools/driver/child_process.h"
#include "tools/driver/temp_files.h"

namespace qsui {

namespace {

// winedbg names the process of each thread in four hex digits at least.
std::string ProcessTag(DWORD processId)
{
    char tag[32];
    std::snprintf(tag, sizeof tag, " in process %04lx ", static_cast<unsigned long>(processId));
    return tag;
}

}  // namespace

std::string WineBacktraceOf(DWORD processId, size_t maxChars)
{
    wchar_t system[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(system, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return "(no backtrace: the system folder is unknown)";
    const std::wstring debugger = std::wstring(system) + L"\\winedbg.exe";
    if (::GetFileAttributesW(debugger.c_str()) == INVALID_FILE_ATTRIBUTES)
        return "(no backtrace: Wine's debugger is not here)";

    // Its output goes to a file, not to a pipe of ours: the debugger stops
    // every process it looks at while it writes, this one included, and a
    // pipe that this process reads would fill and hold it there for good.
    TempFile output(L"qs-winedbg");
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    CHandle file(::CreateFileW(output.Path().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_TEMPORARY, nullptr));
    if (!file)
        return "(no backtrace: its file could not be made)";
    std::wstring commandLine = QuoteArgument(debugger) + L" --command \"bt all\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = file.Get();
    startup.hStdError = file.Get();
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessW(debugger.c_str(), &commandLine[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                          nullptr, &startup, &pi))
        return "(no backtrace: Wine's debugger did not start)";
    CHandle process(pi.hProcess), thread(pi.hThread);
    file.Close();
    // Not ended by force when late: a debugger that ends while it holds a
    // process ends that process too, and it may hold this one.
    const bool finished = ::WaitForSingleObject(process.Get(), 30000) == WAIT_OBJECT_0;
    const std::string out = output.Read();

    // Its output is one block per thread, each opened by a line
    // "Backtracing for thread T in process P (path):"; only P's are kept.
    const std::string tag = ProcessTag(processId);
    std::string kept;
    bool keep = false;
    size_t at = 0;
    while (at < out.size() && kept.size() < maxChars) {
        size_t end = out.find('\n', at);
        if (end == std::string::npos)
            end = out.size();
        const std::string line = out.substr(at, end - at);
        if (line.rfind("Backtracing for thread ", 0) == 0)
            keep = line.find(tag) != std::string::npos;
        else if (line.rfind("Backtrace:", 0) != 0 && line.rfind("=>", 0) != 0 && line.rfind(" ", 0) != 0)
            keep = false;  // the debugger's own remarks between the blocks
        if (keep)
            kept += line + "\n";
        at = end + 1;
    }
    if (kept.empty())
        return "(no thread of process " + std::to_string(processId) + " in Wine's backtraces" +
               (finished ? std::string(")") : std::string("; the debugger did not finish)"));
    return kept.substr(0, maxChars);
}

}  // namespace qsui
