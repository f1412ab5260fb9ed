// Where the programs under test are, and names that no other run uses.
#pragma once

#include <string>

namespace qsui {

// The folder of the running program, without a trailing backslash. The test
// programs, qsmon.exe, the relay DLL and the helper programs share it.
std::wstring ProgramFolder();

// ProgramFolder() + L"\\" + fileName.
std::wstring ProgramPath(const std::wstring& fileName);

// A name made of prefix, this process's id and a counter: unique among the
// processes that run at the same time.
std::wstring UniqueName(const std::wstring& prefix);

}  // namespace qsui
