// The system's reason for a call that failed, in the words qssend prints.
#pragma once

#include <windows.h>

#include <string>

namespace qssend {

// "not found", "access denied", or the system's own message with the code
// ("... (error 193)").
std::wstring DescribeSystemError(DWORD error);

// The same for a call on path that failed: "is a folder" when path names a
// folder, whatever the call said.
std::wstring DescribePathError(const std::wstring& path, DWORD error);

}  // namespace qssend
