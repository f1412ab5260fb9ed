// What the relay's timing logs (the hop log, the start log) share: their
// clock, microseconds of the performance counter, which every process of
// the machine shares; and the file each is written to, named by an
// environment variable.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace relay {

inline int64_t MicrosecondsNow()
{
    static const int64_t frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t.QuadPart / frequency * 1000000 + t.QuadPart % frequency * 1000000 / frequency;
}

// The file the variable names; empty when it is not set (the log is off)
// or too long.
inline std::wstring TimingLogPath(const wchar_t* variable)
{
    wchar_t path[MAX_PATH];
    const DWORD n = GetEnvironmentVariableW(variable, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return std::wstring();
    return std::wstring(path, n);
}

}  // namespace relay
