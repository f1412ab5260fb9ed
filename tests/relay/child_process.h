// Runs a program of the build as a child process, with its output captured.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace relaytest {

struct ChildResult {
    bool started = false;
    bool finished = false;  // ended within the time limit (else it was ended)
    bool outputClosed = false;  // its output pipes reached their end: no
                                // other process held on to them
    DWORD exitCode = 0;
    std::string out;        // stdout and stderr, as bytes
    std::string err;
};

// The full path of a file next to the running test program.
std::wstring BesideTestProgram(const wchar_t* fileName);

// One argument quoted so that the child's CommandLineToArgvW (and the C
// runtime) reads it back unchanged.
std::wstring QuoteArgument(const std::wstring& argument);

// Runs program with the arguments, waits up to timeoutMs.
ChildResult RunChild(const std::wstring& program, const std::vector<std::wstring>& arguments,
                     DWORD timeoutMs = 60000);

// Runs program with commandLine as its whole command line, as it is.
ChildResult RunChildWithCommandLine(const std::wstring& program, std::wstring commandLine, DWORD timeoutMs);

}  // namespace relaytest
