#include "tools/qssend/transport.h"

#include <cstring>

#include "relay/qsrelay.h"
#include "tools/qssend/exit_codes.h"

namespace qssend {

ULONGLONG DeadlineAfter(DWORD timeoutMs)
{
    // The largest value stands for no deadline, and Remaining turns it back into INFINITE.
    return timeoutMs == INFINITE ? ~0ULL : GetTickCount64() + timeoutMs;
}

DWORD Remaining(ULONGLONG deadline)
{
    if (deadline == ~0ULL)
        return INFINITE;
    const ULONGLONG now = GetTickCount64();
    // Compared before subtracting, as the unsigned difference would wrap once the deadline has
    // passed.
    return now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
}

int SendOnce(const std::wstring& server, const std::vector<uint8_t>& frame, ULONGLONG deadline, LMRESPONSE* response,
             DWORD* responseSize)
{
    HRTOUCLIENT client = nullptr;
    int result = RtouClientOpenW(server.c_str(), Remaining(deadline), &client);
    if (result != RTOU_OK)
        return result;
    std::memset(response, 0, sizeof *response);
    result = RtouClientSend(client, frame.data(), static_cast<DWORD>(frame.size()), response, sizeof *response,
                            responseSize, Remaining(deadline));
    // Reached whether the send worked or not, so an opened client is closed either way.
    RtouClientClose(client);
    return result;
}

const wchar_t* DescribeSendFailure(int result)
{
    switch (result) {
    case RTOU_E_ARGS: return L"the server name cannot be served (empty or too long)";
    case RTOU_E_NOSERVER: return L"no server of that name can be reached";
    case RTOU_E_TIMEOUT: return L"the time limit passed without an answer";
    case RTOU_E_DISCONNECTED: return L"the server closed the connection without an answer";
    case RTOU_E_BROKEN: return L"the connection is broken";
    default: return L"the transport failed";
    }
}

int SendFailureExitCode(int result) { return result == RTOU_E_ARGS ? kExitUsage : kExitNoAnswer; }

}  // namespace qssend
