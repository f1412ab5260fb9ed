// A client that talks to a relay server's pipe directly, below the sender
// API, so that tests can send what the sender API itself refuses: frames of
// any length, several frames without waiting, a request whose client goes
// away before its answer. Only for server names that need no mapping in the
// pipe name (letters, digits and '-').
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/handle.h"

namespace qsui {

class RawPipe {
public:
    // Connects in message mode, retrying while the pipe is busy or not there
    // yet, up to timeoutMs.
    explicit RawPipe(const std::wstring& server, DWORD timeoutMs = 10000);

    bool Connected() const { return static_cast<bool>(m_pipe); }
    // Writes one message; false when it is not all written within timeoutMs.
    bool Write(const void* data, size_t size, DWORD timeoutMs = 5000);
    bool Write(const std::vector<uint8_t>& frame, DWORD timeoutMs = 5000)
    {
        return Write(frame.data(), frame.size(), timeoutMs);
    }
    // Reads one message. False when the server closed the connection or
    // nothing came in time.
    bool Read(std::vector<uint8_t>* message, DWORD timeoutMs);
    // Writes frame as one message and waits for one message back.
    bool Transact(const std::vector<uint8_t>& frame, std::vector<uint8_t>* response, DWORD timeoutMs);
    // Goes away without reading what is still to come.
    void Close() { m_pipe.Reset(); }

private:
    // One overlapped operation, waited for up to timeoutMs; cancelled when
    // the time runs out.
    bool Finish(OVERLAPPED& ov, BOOL started, DWORD timeoutMs, DWORD* transferred);

    CHandle m_pipe;
    CHandle m_event;
};

}  // namespace qsui
