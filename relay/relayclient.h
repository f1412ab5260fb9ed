// The sender side of the relay: one connection to a server's pipe, one
// request at a time, each with a time limit.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "base/handle.h"
#include "protocol/lmframe.h"

namespace relay {

class CRelayClient {
public:
    // Connects to the server named name, waiting up to timeoutMs (INFINITE
    // for no limit) for a free pipe instance. Returns an RTOU_ code.
    static int Open(const wchar_t* name, DWORD timeoutMs, std::unique_ptr<CRelayClient>* client);

    // Sends one frame as it is and waits up to timeoutMs for the answer.
    // Returns an RTOU_ code; see RtouClientSend.
    int Send(const void* request, DWORD requestSize, void* response, DWORD responseCapacity,
             DWORD* responseSize, DWORD timeoutMs);

    // The id of the process at the other end of the connection (the
    // server's); 0 when it cannot be read or the connection is closed.
    DWORD ServerProcessId() const;

private:
    enum class State { Ready, Broken, Disconnected };
    enum class IoResult { Done, TimedOut, Failed };

    CRelayClient() = default;
    // Finishes the overlapped operation just started (issued = its result)
    // by the deadline, cancelling it when the deadline passes.
    IoResult Finish(OVERLAPPED& ov, BOOL issued, ULONGLONG deadline, DWORD* bytes, DWORD* error);
    // Turns a failed operation into a result code, and the client's state;
    // a client broken lets go of its connection.
    int Fail(IoResult result, DWORD error);

    CHandle m_pipe;
    CHandle m_event;
    State m_state = State::Ready;
    uint8_t m_buffer[LM_FRAME_MAX];
};

}  // namespace relay
