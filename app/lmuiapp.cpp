#include "app/lmuiapp.h"

#include "app/mainwnd.h"
#include "dialogs/noticesession.h"

CLMUIApp::CLMUIApp()
{
    AttachHookSlot(&m_hHook);
}

CLMUIApp::~CLMUIApp()
{
    DetachHookSlot(&m_hHook);
}

void CLMUIApp::SetRequestWindow(CMainWnd* pWnd)
{
    CSessionGuard guard;
    CWinApp::SetMainWnd(pWnd);
    CNoticeSession::SetCurrent(pWnd, guard);
}

void CLMUIApp::SetMainWnd(CWnd* pWnd)
{
    CSessionGuard guard;
    CWinApp::SetMainWnd(pWnd);
    CNoticeSession::SetCurrent(nullptr, guard);
}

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
            SetRequestWindow(&wnd);
            HWND hwnd = wnd.m_hWnd;
            MSG msg;
            // Only the request window's messages; the loop also ends once the
            // window no longer exists (GetMessageW then gives -1).
            while (GetMessageW(&msg, hwnd, 0, 0) == 1) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        // Dialog threads that are still up stop reaching the session here,
        // before the request window object goes.
        SetRequestWindow(nullptr);
    }
    // FALSE, as an application that has run its own loop reports it: the
    // framework carries no pump to run after it (framework/winapp.h).
    return FALSE;
}
