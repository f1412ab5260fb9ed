// Starting a program where the monitor is to run: beside the caller, as the
// caller, or in a session as that session's user (the way from a service of
// LocalSystem to the operator's desktop). The program's whole command line
// is the one given; it inherits no handle and gets no console of the
// caller's, so that it never holds on to the caller's output.
#pragma once

#include <windows.h>

#include "base/handle.h"

namespace relay {

// What the caller asked for (RtouStartMonitorW's session) made definite.
struct LaunchPlace {
    bool inSession = false;  // false: beside the caller
    DWORD session = 0;       // with inSession: the session's id
};

// Where a start with the given session parameter runs: RTOU_SESSION_DEFAULT
// beside the caller, or for a caller of LocalSystem in the active console
// session; RTOU_SESSION_ACTIVE in the active console session; any other
// value in that session. Returns RTOU_OK, or RTOU_E_NOSESSION when no
// session is attached to the console.
int ResolveLaunchPlace(DWORD session, LaunchPlace* place);

// Starts program with commandLine as its whole command line at place.
// Returns RTOU_OK with the process in *process and its id in *processId;
// otherwise the failure (RTOU_E_NOSESSION, RTOU_E_NOUSER, RTOU_E_DENIED,
// RTOU_E_CANNOTSTART) with the system's code in *detail.
int Launch(const wchar_t* program, const wchar_t* commandLine, const LaunchPlace& place, CHandle* process,
           DWORD* processId, DWORD* detail);

}  // namespace relay
