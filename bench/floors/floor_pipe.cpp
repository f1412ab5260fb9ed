/*
 * Makes the floor programs' pipe and, for synchronous use, takes one client at a time through
 * connect, read, answer and disconnect until a shutdown frame.
 */
#include "bench/floors/floor_pipe.h"

#include <cstring>

#include "relay/pipename.h"

namespace floors {

std::wstring PipePathOfCommandLine()
{
    return relay::PipePathOf(GetCommandLineW());
}

HANDLE CreateFloorPipe(const std::wstring& path, bool overlapped)
{
    return CreateNamedPipeW(path.c_str(), PIPE_ACCESS_DUPLEX | (overlapped ? FILE_FLAG_OVERLAPPED : 0),
                            PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
                            LM_RESPONSE_SIZE, LM_FRAME_MAX, 0, nullptr);
}

LMRESPONSE Answer()
{
    LMRESPONSE response;
    std::memset(&response, 0, sizeof response);
    response.nResult = 1;
    return response;
}

int32_t CommandOf(const void* frame, DWORD bytes)
{
    int32_t command = 0;
    if (bytes >= sizeof command)
        std::memcpy(&command, frame, sizeof command);
    return command;
}

bool ServeClients(HANDLE pipe, const std::function<bool(const BYTE* frame, DWORD bytes)>& onFrame)
{
    static BYTE frame[LM_FRAME_MAX];
    bool shutdown = false;
    while (!shutdown) {
        // ERROR_PIPE_CONNECTED means a client came before this call, so it counts as success.
        if (!ConnectNamedPipe(pipe, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED)
            return false;
        DWORD got = 0;
        // onFrame runs before the shutdown test, so that command is answered too; a failed read or
        // a false from onFrame ends only this client.
        while (!shutdown && ReadFile(pipe, frame, sizeof frame, &got, nullptr) && onFrame(frame, got))
            shutdown = CommandOf(frame, got) == LMCMD_SHUTDOWN;
        // Waits until the client has read the answer, since disconnecting discards unread data.
        if (shutdown)
            FlushFileBuffers(pipe);
        DisconnectNamedPipe(pipe);
    }
    return true;
}

}  // namespace floors
