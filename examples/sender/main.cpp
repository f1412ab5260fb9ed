// sender_example SERVER: asks the monitor that serves the relay server
// SERVER for the computer and user name (command 4), then ends it (command
// 255), and prints both answers. Exit status 0 when both were answered with
// nResult 1, 1 otherwise, 2 for a bad command line.
//
// Every request is one LMREQUEST sent through a fresh client of the relay's
// sender side; every answer is one LMRESPONSE of exactly 1036 bytes.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "protocol/lmfields.h"
#include "protocol/lmproto.h"
#include "relay/qsrelay.h"

namespace {

// A UTF-16 field of a response as UTF-8 for the console.
std::string Utf8(const std::u16string& text)
{
    if (text.empty())
        return std::string();
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int length = static_cast<int>(text.size());
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, length, &out[0], n, nullptr, nullptr);
    return out;
}

// Sends one request and waits for its response: true when a whole response
// came back in time.
bool Send(const wchar_t* server, const LMREQUEST& request, LMRESPONSE* response)
{
    HRTOUCLIENT client = nullptr;
    int result = RtouClientOpenW(server, 5000, &client);
    if (result == RTOU_OK) {
        std::memset(response, 0, sizeof *response);
        DWORD size = 0;
        result = RtouClientSend(client, &request, sizeof request, response, sizeof *response, &size, 60000);
        RtouClientClose(client);
        if (result == RTOU_OK && size != LM_RESPONSE_SIZE)
            result = RTOU_E_IO;
    }
    if (result != RTOU_OK)
        std::fprintf(stderr, "command %d: no answer (relay error %d)\n", static_cast<int>(request.nCommand), result);
    return result == RTOU_OK;
}

LMREQUEST Request(int32_t command)
{
    LMREQUEST request;
    std::memset(&request, 0, sizeof request);  // every field not set is zero
    request.nCommand = command;
    return request;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2 || !*argv[1]) {
        std::fprintf(stderr, "usage: sender_example SERVER\n");
        return 2;
    }
    const wchar_t* server = argv[1];

    LMRESPONSE identity;
    if (!Send(server, Request(LMCMD_GETIDENTITY), &identity))
        return 1;
    std::printf("getidentity: nResult %d, computer \"%s\", user \"%s\"\n", static_cast<int>(identity.nResult),
                Utf8(ReadField(identity.u.identity.szQueryComputer)).c_str(),
                Utf8(ReadField(identity.u.identity.szQueryUser)).c_str());

    LMRESPONSE shutdown;
    if (!Send(server, Request(LMCMD_SHUTDOWN), &shutdown))
        return 1;
    std::printf("shutdown: nResult %d\n", static_cast<int>(shutdown.nResult));
    return identity.nResult == 1 && shutdown.nResult == 1 ? 0 : 1;
}
