// The session lock, the hook slot it guards, and the title, which every
// dialog thread reads while the request window's thread may write it.
#include "service/session/session.h"

namespace {

// The hook slot the application object lends the dialog threads; guarded by
// the session lock.
CHook* g_pHookSlot = nullptr;

}  // namespace

CLock& GetSessionLock()
{
    static CLock lock;
    return lock;
}

void AttachHookSlot(CHook* pHookSlot)
{
    CLockGuard lock(GetSessionLock());
    g_pHookSlot = pHookSlot;
}

void DetachHookSlot(CHook* pHookSlot)
{
    CLockGuard lock(GetSessionLock());
    if (g_pHookSlot == pHookSlot)
        g_pHookSlot = nullptr;
}

CHook* CSessionGuard::GetHookSlot() const
{
    return g_pHookSlot;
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
