// What a long run may not make grow in a process: its handles, its threads
// and its private bytes, read from outside.
#pragma once

#include <windows.h>

#include <string>

#include "support/ui/outcome.h"

namespace qsui {

struct ProcessFigures {
    unsigned long handles = 0;
    unsigned long threads = 0;
    unsigned long long privateBytes = 0;

    std::string Describe() const;
};

// Reads the figures of the process now. False when one of them cannot be
// read (the process is gone, or the platform does not tell).
bool ReadProcessFigures(DWORD processId, ProcessFigures* figures);

// The number of threads of the process; 0 when it cannot be read.
unsigned long CountThreads(DWORD processId);

// Waits until the process has exactly `count` threads; the failure names
// the last count seen.
Outcome WaitForThreadCount(DWORD processId, unsigned long count, DWORD timeoutMs);

// Waits until the thread count is `threads`, then reads the figures.
Outcome SettledFigures(DWORD processId, unsigned long threads, DWORD timeoutMs, ProcessFigures* figures);

}  // namespace qsui
