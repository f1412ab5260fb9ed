#include "support/ui/child_process.h"

#include "support/ui/text.h"
#include "support/ui/wait.h"

namespace qsui {

namespace {

// The '=' must stand right after the name's length, so a name that is only a prefix does not
// match: PATH matches "Path=x" but not "PATHEXT=x".
bool SameName(const std::wstring& entry, const std::wstring& name)
{
    // Entries are NAME=VALUE; names compare without regard to case.
    if (entry.size() <= name.size() || entry[name.size()] != L'=')
        return false;
    return ::CompareStringOrdinal(entry.c_str(), static_cast<int>(name.size()), name.c_str(),
                                  static_cast<int>(name.size()), TRUE) == CSTR_EQUAL;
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
    // A block ends with an empty string after the last entry's zero. Without entries only one zero
    // has been written, and a second is needed.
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
    ::CloseHandle(pi.hThread);
    m_process.Reset(pi.hProcess);
    m_processId = pi.dwProcessId;
    return Outcome::Success();
}

bool ChildProcess::IsRunning() const
{
    return m_process && ::WaitForSingleObject(m_process.Get(), 0) == WAIT_TIMEOUT;
}

// Also false when nothing was started. A timeoutMs of 0 only polls, and *exitCode is written only
// once the process has ended.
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

// A process that has already ended keeps its own exit code. Termination is asynchronous, hence the
// second wait, which is bounded. The handle stays open, so WaitExit can still be asked afterwards.
void ChildProcess::Kill()
{
    if (!m_process)
        return;
    if (::WaitForSingleObject(m_process.Get(), 0) == WAIT_TIMEOUT) {
        ::TerminateProcess(m_process.Get(), 0xDEAD);
        ::WaitForSingleObject(m_process.Get(), kProcessWaitMs);
    }
}

}  // namespace qsui
