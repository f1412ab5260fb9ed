// What the floor programs share: the pipe a relay server of the name on
// their command line would use, and the answer they give.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "protocol/lmframe.h"
#include "protocol/lmproto.h"

namespace floors {

// The pipe path of the server name that is the whole command line; empty
// when the name cannot be served.
std::wstring PipePathOfCommandLine();

// A message-mode pipe instance on path, for one client at a time.
HANDLE CreateFloorPipe(const std::wstring& path, bool overlapped);

// The answer to a frame: 1036 bytes, nResult 1, the rest zero.
LMRESPONSE Answer();

// The command code of a frame of bytes bytes (0 when it is too short).
int32_t CommandOf(const void* frame, DWORD bytes);

// Serves one client after another on a pipe made for synchronous I/O:
// onFrame answers each frame read and says whether to go on with the
// client. Returns after a command 255 has been answered, or false when the
// pipe fails.
bool ServeClients(HANDLE pipe, const std::function<bool(const BYTE* frame, DWORD bytes)>& onFrame);

}  // namespace floors
