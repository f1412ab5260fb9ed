// Where each thread of a process waits, as Wine's debugger tells it: for the
// message of a wait that failed on a process that still runs. Under Windows,
// where there is no such debugger, the text says so and nothing else.
#pragma once

#include <windows.h>

#include <string>

namespace qsui {

// The backtraces of every thread of processId, at most maxChars of them.
std::string WineBacktraceOf(DWORD processId, size_t maxChars = 12000);

}  // namespace qsui
