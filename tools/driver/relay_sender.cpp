#include "tools/driver/relay_sender.h"

#include <chrono>

#include "protocol/lmframe.h"

namespace qsui {

const char* RelayStatusName(int status)
{
    switch (status) {
    case RTOU_OK: return "RTOU_OK";
    case RTOU_E_ARGS: return "RTOU_E_ARGS";
    case RTOU_E_NOSERVER: return "RTOU_E_NOSERVER";
    case RTOU_E_TIMEOUT: return "RTOU_E_TIMEOUT";
    case RTOU_E_DISCONNECTED: return "RTOU_E_DISCONNECTED";
    case RTOU_E_IO: return "RTOU_E_IO";
    case RTOU_E_BROKEN: return "RTOU_E_BROKEN";
    default: return "unknown status";
    }
}

std::string Reply::Describe() const
{
    if (status != RTOU_OK)
        return std::string("no response: ") + RelayStatusName(status) + " (" + std::to_string(status) + ")";
    if (size != LM_RESPONSE_SIZE)
        return "a response of " + std::to_string(size) + " bytes instead of " +
               std::to_string(LM_RESPONSE_SIZE);
    return "nResult " + std::to_string(response.nResult) + ", nAnswer " +
           std::to_string(response.u.answer.nAnswer);
}

int RelayClient::Open(const std::wstring& serverName, DWORD timeoutMs)
{
    Close();
    HRTOUCLIENT client = nullptr;
    int status = RtouClientOpenW(serverName.c_str(), timeoutMs, &client);
    if (status == RTOU_OK)
        m_client = client;
    return status;
}

Reply RelayClient::Send(const LMREQUEST& request, DWORD timeoutMs)
{
    Reply reply;
    if (!m_client) {
        reply.status = RTOU_E_ARGS;
        return reply;
    }
    DWORD size = 0;
    reply.status = RtouClientSend(m_client, &request, sizeof request, &reply.response, sizeof reply.response,
                                  &size, timeoutMs);
    reply.size = size;
    return reply;
}

int RelayClient::SendFrame(const void* frame, size_t size, std::vector<uint8_t>* response, DWORD timeoutMs)
{
    if (!m_client)
        return RTOU_E_ARGS;
    std::vector<uint8_t> buffer(LM_FRAME_MAX);
    DWORD got = 0;
    const int status = RtouClientSend(m_client, frame, static_cast<DWORD>(size), buffer.data(),
                                      static_cast<DWORD>(buffer.size()), &got, timeoutMs);
    if (response) {
        buffer.resize(status == RTOU_OK ? got : 0);
        response->swap(buffer);
    }
    return status;
}

void RelayClient::Close()
{
    if (m_client) {
        RtouClientClose(m_client);
        m_client = nullptr;
    }
}

Reply SendRequest(const std::wstring& serverName, const LMREQUEST& request, DWORD timeoutMs)
{
    const auto start = std::chrono::steady_clock::now();
    RelayClient client;
    Reply reply;
    reply.status = client.Open(serverName, timeoutMs);
    if (reply.status != RTOU_OK)
        return reply;
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - start).count();
    DWORD left = spent >= static_cast<long long>(timeoutMs) ? 1 : timeoutMs - static_cast<DWORD>(spent);
    return client.Send(request, left);
}

int SendFrame(const std::wstring& serverName, const void* frame, size_t size, std::vector<uint8_t>* response,
              DWORD timeoutMs)
{
    RelayClient client;
    int status = client.Open(serverName, timeoutMs);
    if (status != RTOU_OK)
        return status;
    return client.SendFrame(frame, size, response, timeoutMs);
}

}  // namespace qsui
