// How a server name becomes the name of its pipe.
//
// Every UTF-16 unit of the server name stands as it is, except '%', '\',
// '/' and the units below U+0020, which are written as '%' and four
// uppercase hexadecimal digits ("%005C" for a backslash). Each '%' of the
// result therefore starts exactly one escape, and the mapping can be undone.
// An empty name, or one whose mapped form is longer than kMaxMappedName
// units, cannot be served.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace relay {

constexpr size_t kMaxMappedName = 200;

// The mapped form of name, or an empty string when name is null, empty or
// maps to more than kMaxMappedName units.
std::wstring MapServerName(const wchar_t* name);

// Why a name that MapServerName refuses cannot be served:
// ERROR_INVALID_PARAMETER for null, ERROR_INVALID_NAME for an empty name,
// ERROR_FILENAME_EXCED_RANGE for one whose mapped form is too long.
DWORD UnservableNameError(const wchar_t* name);

// The path that opens the server's pipe: "\\?\pipe\qsrelay\" and the mapped
// name. The "\\?\" form is used so that Windows passes the name on
// unchanged (the "\\.\" form would trim trailing dots and spaces). Empty
// when the name cannot be served.
std::wstring PipePathOf(const wchar_t* name);

// The name of the object that marks a server name as taken in this
// session. Pipe names compare without regard to case, so this one does too.
std::wstring ServerGuardNameOf(const std::wstring& mappedName);

}  // namespace relay
