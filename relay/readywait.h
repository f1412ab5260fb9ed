// Whether a server of a name is there, and the wait until it serves: the
// sender's side of a start, so that no print path writes a poll of its own.
//
// The platform tells of no pipe that appears, and WaitNamedPipeW fails at
// once while no instance of the name exists; so while the pipe is not there
// it is looked for again every kPipeLookMs. Once it is, the wait connects
// and sends the no-op (command 8), which the monitor answers as soon as its
// window is registered and which changes nothing.
#pragma once

#include <windows.h>

namespace relay {

constexpr DWORD kPipeLookMs = 10;

// True when the pipe of the server named name exists now, with the id of
// the process that serves it in *processId, or 0 when that cannot be told
// (the pipe refuses this caller, or every instance is taken).
bool FindServer(const wchar_t* name, DWORD* processId);

enum class Readiness {
    Serving,      // a server answered the no-op
    TimedOut,     // the deadline passed first
    OtherServer,  // a server of another process than the one expected is connected
    Watched,      // the handle watched was signalled first
    BadName       // the name cannot be served
};

// Waits until the server named name answers the no-op, or the deadline
// passes (a tick count, relay/deadline.h). With expectedProcessId not 0,
// only that process counts as serving: a connection to a server of another
// process ends the wait at once, with that process's id in *processId
// (one whose id cannot be read is looked at again). With watched not null,
// the wait ends as soon as it is signalled (the process started has
// ended). *processId holds the id of the server that answered.
Readiness WaitUntilServing(const wchar_t* name, ULONGLONG deadline, DWORD expectedProcessId, HANDLE watched,
                           DWORD* processId);

}  // namespace relay
