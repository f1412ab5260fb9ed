// The session lock, the way from the lock to the session record, and the
// title, which every dialog thread reads while the request window's thread
// may write it.
#include "service/session/session.h"

namespace {

// What the application object lends the dialog threads; guarded by the
// session lock.
CWinApp* g_pApp = nullptr;
HHOOK* g_pHookSlot = nullptr;

}  // namespace

CLock& GetSessionLock()
{
    static CLock lock;
    return lock;
}

void AttachSessionApp(CWinApp* pApp, HHOOK* pHookSlot)
{
    CLockGuard lock(GetSessionLock());
    g_pApp = pApp;
    g_pHookSlot = pHookSlot;
}

void DetachSessionApp(CWinApp* pApp)
{
    CLockGuard lock(GetSessionLock());
    if (g_pApp == pApp) {
        g_pApp = nullptr;
        g_pHookSlot = nullptr;
    }
}

HHOOK* CSessionGuard::GetHookSlot() const
{
    return g_pHookSlot;
}

CSession* CSessionGuard::GetSession() const
{
    // The main window is always the request window, which is a CSession.
    return g_pApp ? static_cast<CSession*>(g_pApp->m_pMainWnd) : nullptr;
}

void CSession::SetTitle(const std::wstring& strTitle)
{
    std::wstring copy(strTitle);
    CLockGuard lock(GetSessionLock());
    m_strTitle.swap(copy);
}

std::wstring CSession::GetTitle() const
{
    CLockGuard lock(GetSessionLock());
    return m_strTitle;
}
