#include "tools/driver/program_copy.h"

#include <tlhelp32.h>

#include "base/handle.h"
#include "tools/driver/wait.h"

namespace qsui {

ProgramCopy::ProgramCopy(const std::wstring& program, const std::wstring& name)
{
    const size_t slash = program.find_last_of(L'\\');
    const std::wstring path = program.substr(0, slash == std::wstring::npos ? 0 : slash + 1) + name + L".exe";
    if (CopyFileW(program.c_str(), path.c_str(), TRUE))
        m_path = path;
}

ProgramCopy::~ProgramCopy()
{
    // The file stays in use for a moment after its process has ended.
    if (!m_path.empty())
        WaitFor([this] { return DeleteFileW(m_path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND; },
                kShortWaitMs, 20);
}

std::vector<DWORD> ProgramCopy::RunningProcesses() const
{
    std::vector<DWORD> running;
    const std::wstring image = m_path.substr(m_path.find_last_of(L'\\') + 1);
    const CHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = snapshot && Process32FirstW(snapshot.Get(), &entry); more;
         more = Process32NextW(snapshot.Get(), &entry)) {
        if (CompareStringOrdinal(entry.szExeFile, -1, image.c_str(), -1, TRUE) == CSTR_EQUAL)
            running.push_back(entry.th32ProcessID);
    }
    return running;
}

}  // namespace qsui
