#include "app/lmuiapp.h"

#include "app/mainwnd.h"

BOOL CLMUIApp::InitInstance()
{
    CWinApp::InitInstance();

    // The whole command line is the relay server name, quotes, spaces and
    // program path included.
    const wchar_t* commandLine = GetCommandLineW();
    if (!commandLine || lstrlenW(commandLine) <= 0)
        return FALSE;

    {
        CMainWnd wnd(commandLine);
        if (wnd.CreateRequestWindow()) {
            m_pMainWnd = &wnd;
            HWND hwnd = wnd.m_hWnd;
            MSG msg;
            // Only the request window's messages; the loop also ends once the
            // window no longer exists (GetMessageW then gives -1).
            while (GetMessageW(&msg, hwnd, 0, 0) == 1) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        m_pMainWnd = nullptr;
    }
    // Reporting failure makes the framework skip its own message pump.
    return FALSE;
}
