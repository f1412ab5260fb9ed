// What a long run may not make grow in a process: its handles, its threads
// and its private bytes, read from outside.
#pragma once

#include <windows.h>

#include <string>
#include <utility>

#include "tools/driver/outcome.h"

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

// The context switches that the threads of a process have made so far, read
// from outside. Where the system's process table counts them (Windows) that
// count is taken. Wine leaves it at zero; under Wine alone (under_wine.h)
// the count comes from the Linux threads of the process (through drive Z:,
// Wine's view of the Linux root), whose command line Linux shows as the
// Windows one: the process is the one whose command line holds
// commandLineMark.
class ContextSwitchCounter {
public:
    ContextSwitchCounter(DWORD processId, std::string commandLineMark)
        : m_processId(processId), m_mark(std::move(commandLineMark))
    {
    }

    // False when neither way can be read; the failure says why.
    Outcome Read(unsigned long long* switches);

private:
    bool ReadFromProcessTable(unsigned long long* switches) const;
    Outcome ReadFromLinux(unsigned long long* switches);

    DWORD m_processId;
    std::string m_mark;
    std::wstring m_linuxProcess;  // Z:\proc\<pid>, once found
};

}  // namespace qsui
