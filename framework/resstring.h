// Texts from the program's own string table, whole or as a printf-style
// format filled with arguments.
#pragma once

#include <windows.h>

#include <string>

// Loads string id into out. Returns FALSE, leaving out alone, when the
// string is not among the resources.
BOOL AfxLoadString(UINT id, std::wstring& out);

// The string id, or an empty string when it is missing.
std::wstring LoadResString(UINT id);

// Loads string id and formats it with the arguments, printf-style. An empty
// string when the format is missing.
std::wstring FormatResString(UINT id, ...);

// printf-style wide formatting into a string of any length.
std::wstring FormatString(const wchar_t* format, ...);
std::wstring FormatStringV(const wchar_t* format, va_list args);
