// A copy of a program under a name of its own, in the program's folder (so
// that the relay DLL and whatever else it loads from there are beside it):
// its processes can be told from every other's by their image, even while
// other tests run the original. Removed with the object, once no process
// runs it any more.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace qsui {

class ProgramCopy {
public:
    // Copies program to <its folder>\<name>.exe.
    ProgramCopy(const std::wstring& program, const std::wstring& name);
    ~ProgramCopy();
    ProgramCopy(const ProgramCopy&) = delete;
    ProgramCopy& operator=(const ProgramCopy&) = delete;

    // Empty when the copy could not be made.
    const std::wstring& Path() const { return m_path; }

    // The ids of the processes that run the copy now, from a snapshot of
    // the system's processes (by its image's name, which is the copy's own).
    std::vector<DWORD> RunningProcesses() const;

private:
    std::wstring m_path;
};

}  // namespace qsui
