// What qssend writes to its standard output and error, and its exit codes.
#pragma once

#include <windows.h>

#include <string>

namespace qssend {

constexpr int kExitAnswered = 0;   // answered (a replay: every answer the same)
constexpr int kExitDifferent = 1;  // a replay: some answer differs from the recorded one
constexpr int kExitUsage = 2;      // bad arguments, or a file that cannot be read
constexpr int kExitNoAnswer = 3;   // the server cannot be reached, or no answer in time

// Writes text, as it is, to STD_OUTPUT_HANDLE or STD_ERROR_HANDLE.
void Write(DWORD stream, const std::string& text);

// Writes "qssend: message" as one line to the standard error; returns code.
int Fail(int code, const std::wstring& message);

}  // namespace qssend
