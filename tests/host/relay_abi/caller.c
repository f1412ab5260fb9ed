/* Calls every function of the relay once, through its header alone: the
 * names (and, in 32 bits, the stdcall argument sizes) a caller binds to.
 * Compiled, never run; valid C and C++. */
#include "relay/qsrelay.h"

void CallEveryRelayFunction(void)
{
    HRTOUSERVER server = RtouInitServerW(L"x");
    HRTOUCLIENT client = NULL;
    HANDLE process = NULL;
    unsigned char buffer[4] = {0};
    wchar_t text[4];
    DWORD size = 0;
    RtouSetWindowCallback(server, NULL, 1125);
    RtouResponseMessage(server, NULL, buffer, sizeof buffer);
    RtouCloseMessage(server, NULL);
    RtouCloseServer(server);
    RtouClientOpenW(L"x", 0, &client);
    RtouClientSend(client, buffer, sizeof buffer, buffer, sizeof buffer, &size, 0);
    RtouClientClose(client);
    RtouClientWaitW(L"x", 0, &size);
    RtouStartMonitorW(L"qsmon.exe", L"x", RTOU_SESSION_DEFAULT, 0, &process, &size);
    RtouResultTextW(RTOU_OK, 0, text, 4);
}
