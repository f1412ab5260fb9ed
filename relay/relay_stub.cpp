/*
 * Every entry point does no work and gives a fixed result: null or 0 on the server side,
 * RTOU_E_NOSERVER for an open, RTOU_E_ARGS for a send; output arguments stay untouched.
 */
#include "relay/qsrelay.h"
extern "C" {
HRTOUSERVER WINAPI RtouInitServerW(const wchar_t*) { return nullptr; }
int WINAPI RtouSetWindowCallback(HRTOUSERVER, HWND, UINT) { return 0; }
int WINAPI RtouResponseMessage(HRTOUSERVER, void*, const void*, UINT) { return 0; }
int WINAPI RtouCloseMessage(HRTOUSERVER, void*) { return 0; }
int WINAPI RtouCloseServer(HRTOUSERVER) { return 0; }
int WINAPI RtouClientOpenW(const wchar_t*, DWORD, HRTOUCLIENT*) { return RTOU_E_NOSERVER; }
int WINAPI RtouClientSend(HRTOUCLIENT, const void*, DWORD, void*, DWORD, DWORD*, DWORD) { return RTOU_E_ARGS; }
void WINAPI RtouClientClose(HRTOUCLIENT) {}
}
