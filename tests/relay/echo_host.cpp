// A stand-in monitor for the tests of qssend --start: it serves the server
// named by its whole command line, answers every request with nResult 1,
// and ends after answering command 255. A name that begins with "mute:" is
// opened but never given a window, so its requests are never answered; that
// host ends by itself after a few seconds. A name that begins with "leave:"
// is served as usual, but the host ends without closing its server. Two
// beginnings make it a program that is not a monitor: "idle:" serves nothing
// and runs until it is ended; "end:" serves nothing and ends at once. The
// beginnings are those of echo_host.h.
#include <windows.h>

#include <cstring>
#include <cwchar>

#include "echo_host.h"
#include "protocol/lmproto.h"
#include "relay/qsrelay.h"

namespace {

HRTOUSERVER g_server = nullptr;

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_LM_REQUEST || wParam != sizeof(LMNOTIFY) || !lParam)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    const auto* notify = reinterpret_cast<const LMNOTIFY*>(lParam);
    const auto* request = reinterpret_cast<const LMREQUEST*>(notify->pRequest);
    LMRESPONSE response;
    std::memset(&response, 0, sizeof response);
    response.nResult = 1;
    void* hMessage = reinterpret_cast<void*>(notify->hMessage);
    const bool last = request->nCommand == LMCMD_SHUTDOWN;
    RtouResponseMessage(g_server, hMessage, &response, sizeof response);
    RtouCloseMessage(g_server, hMessage);
    if (last)
        PostQuitMessage(0);
    return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    const wchar_t* name = GetCommandLineW();
    const auto begins = [name](const wchar_t* prefix) { return std::wcsncmp(name, prefix, std::wcslen(prefix)) == 0; };
    if (begins(relaytest::kEndHost))
        return relaytest::kEndHostExit;
    if (begins(relaytest::kIdleHost)) {
        Sleep(INFINITE);
        return 0;
    }
    if (begins(relaytest::kMuteHost)) {
        g_server = RtouInitServerW(name);
        Sleep(3000);
        if (g_server)
            RtouCloseServer(g_server);
        return 0;
    }
    WNDCLASSW wc = {};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = instance;
    wc.lpszClassName = L"QsRelayEchoHost";
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    g_server = RtouInitServerW(name);
    if (!hwnd || !g_server || RtouSetWindowCallback(g_server, hwnd, WM_LM_REQUEST) != 1) {
        if (g_server)
            RtouCloseServer(g_server);
        return 1;
    }
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    if (begins(relaytest::kLeaveHost))
        return 0;  // the relay's I/O thread is still running
    DestroyWindow(hwnd);
    RtouCloseServer(g_server);
    return 0;
}
