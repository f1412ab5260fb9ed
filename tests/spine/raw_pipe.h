// A client that talks to a relay server's pipe directly, below the sender
// API, so that tests can send frames the sender API itself refuses.
// Only for server names that need no mapping in the pipe name (letters,
// digits and '-').
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace spine {

class RawPipe {
public:
    explicit RawPipe(const std::wstring& server, DWORD timeoutMs = 5000);
    ~RawPipe();
    RawPipe(const RawPipe&) = delete;
    RawPipe& operator=(const RawPipe&) = delete;

    bool Connected() const { return pipe_ != INVALID_HANDLE_VALUE; }
    bool Write(const void* data, size_t size);
    // Writes frame as one message and waits for one message back. False when
    // the server closed the connection or nothing came in time.
    bool Transact(const std::vector<uint8_t>& frame, std::vector<uint8_t>* response, DWORD timeoutMs);

private:
    HANDLE pipe_ = INVALID_HANDLE_VALUE;
};

}  // namespace spine
