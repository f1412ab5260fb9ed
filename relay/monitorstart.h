// The start of a monitor, as RtouStartMonitorW promises it: the name is
// checked to be free, the program started where the caller asked
// (relay/launch.h), and the call returns once the server of that name
// answers and is the process started, or once that can no longer come.
// Whatever it started and does not hand back, it ends.
#pragma once

#include <windows.h>

namespace relay {

// See RtouStartMonitorW. The arguments are checked there.
int StartMonitor(const wchar_t* program, const wchar_t* name, DWORD session, DWORD timeoutMs, HANDLE* process,
                 DWORD* detail);

}  // namespace relay
