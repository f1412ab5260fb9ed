#include "app/mainwnd.h"

#include "framework/winapp.h"
#include "resources/resource.h"
#include "service/branches/viewer_bridge.h"
#include "service/dispatch/dispatch.h"

CMainWnd::CMainWnd(const wchar_t* serverName) : CNoticeSession(serverName)
{
    m_hIcon = LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDI_QSMON));
    m_hServer = RtouInitServerW(m_strServerName.c_str());
}

CMainWnd::~CMainWnd()
{
    // Closed here because the base destructor, which may destroy the registered window, runs after
    // this body.
    if (m_hServer) {
        RtouCloseServer(m_hServer);
        m_hServer = nullptr;
    }
    // The viewer keeps running; only our handle goes.
    m_hViewerProcess.Close();
    // Held-back viewer messages are dropped unsent; the base destroys the
    // window if it still exists.
}

BOOL CMainWnd::CreateRequestWindow()
{
    RECT rect{0, 0, 0, 0};
    // m_hWnd is tested as well because OnCreate can destroy the window and still return 0.
    return CreateEx(0, nullptr, nullptr, WS_CHILD, rect, GetDesktopWindow(), 0) && m_hWnd;
}

int CMainWnd::OnCreate(LPCREATESTRUCTW)
{
    if (Default() == -1)
        return -1;
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    if (RtouSetWindowCallback(m_hServer, m_hWnd, WM_LM_REQUEST) != 1) {
        DestroyWindow();
        PostQuitMessage(0);
    }
    return 0;
}

LRESULT CMainWnd::OnRequest(WPARAM wParam, LPARAM lParam)
{
    return DispatchRequest(*this, wParam, lParam);
}

LRESULT CMainWnd::OnShutdown(WPARAM, LPARAM)
{
    // Holds this thread for half a second, during which it handles no other message.
    Sleep(500);
    DestroyWindow();
    PostQuitMessage(0);
    return 0;
}

LRESULT CMainWnd::OnViewerWindow(WPARAM wParam, LPARAM lParam)
{
    return OnViewerWindowMessage(*this, wParam, lParam);
}

LRESULT CMainWnd::OnViewerStatus(WPARAM wParam, LPARAM lParam)
{
    return OnViewerStatusMessage(*this, wParam, lParam);
}

LRESULT CMainWnd::OnViewerClosed(WPARAM wParam, LPARAM lParam)
{
    return OnViewerClosedMessage(*this, wParam, lParam);
}
