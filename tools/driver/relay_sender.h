// The print path's side of the relay: one request sent to a named server and
// its response, with a time limit.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/lmproto.h"
#include "relay/qsrelay.h"

namespace qsui {

// What came back for one request.
struct Reply {
    int status = RTOU_E_IO;  // RTOU_OK or the sender API's failure code
    DWORD size = 0;          // bytes of the response
    LMRESPONSE response{};

    // A well-formed response arrived.
    bool Arrived() const { return status == RTOU_OK && size == LM_RESPONSE_SIZE; }
    int32_t Result() const { return response.nResult; }
    int32_t Answer() const { return response.u.answer.nAnswer; }
    // For failure messages: the status, or the result and answer.
    std::string Describe() const;
};

// Name of a sender API status code.
const char* RelayStatusName(int status);

// An open connection to one relay server.
class RelayClient {
public:
    RelayClient() = default;
    ~RelayClient() { Close(); }
    RelayClient(const RelayClient&) = delete;
    RelayClient& operator=(const RelayClient&) = delete;

    int Open(const std::wstring& serverName, DWORD timeoutMs);
    // Sends the whole LMREQUEST (1544 bytes).
    Reply Send(const LMREQUEST& request, DWORD timeoutMs);
    // Sends a frame of any length as it is; the response's bytes go to
    // *response when it is given.
    int SendFrame(const void* frame, size_t size, std::vector<uint8_t>* response, DWORD timeoutMs);
    void Close();
    bool IsOpen() const { return m_client != nullptr; }

private:
    HRTOUCLIENT m_client = nullptr;
};

// Opens a connection, sends one request, closes. The time limit covers the
// connection and the response together.
Reply SendRequest(const std::wstring& serverName, const LMREQUEST& request, DWORD timeoutMs);

// Opens a connection, sends one frame of any length as it is, closes. Returns
// the sender API's status; on RTOU_OK the response's bytes (up to the
// largest frame) go to *response when it is given.
int SendFrame(const std::wstring& serverName, const void* frame, size_t size, std::vector<uint8_t>* response,
              DWORD timeoutMs = 10000);
inline int SendFrame(const std::wstring& serverName, const std::vector<uint8_t>& frame,
                     std::vector<uint8_t>* response, DWORD timeoutMs = 10000)
{
    return SendFrame(serverName, frame.data(), frame.size(), response, timeoutMs);
}

}  // namespace qsui
