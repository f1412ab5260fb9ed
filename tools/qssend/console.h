// What qssend writes to its standard output and error.
#pragma once

#include <windows.h>

#include <string>

#include "tools/qssend/exit_codes.h"

namespace qssend {

// Writes text, as it is, to STD_OUTPUT_HANDLE or STD_ERROR_HANDLE.
void Write(DWORD stream, const std::string& text);

// Writes "qssend: message" as one line to the standard error; returns code.
int Fail(int code, const std::wstring& message);

}  // namespace qssend
