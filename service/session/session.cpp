// The session lock, the hook slot it guards, and the title, which every
// dialog thread reads while the request window's thread may write it.
#include "service/session/session.h"

namespace {

// The hook slot the application object lends the dialog threads; guarded by
// the session lock.
CHook* g_pHookSlot GUARDED_BY(GetSessionLock()) = nullptr;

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

const std::wstring& CSession::GetTitle(const CSessionGuard&) const
{
    return m_strTitle;
}

int CSession::GetFeedKind(const CSessionGuard&) const
{
    return m_nFeedKind;
}

void CSession::SetFeedKind(int nFeedKind, const CSessionGuard&)
{
    m_nFeedKind = nFeedKind;
}

int CSession::GetNoticeCommand(const CSessionGuard&) const
{
    return m_nNoticeCommand;
}

void CSession::SetNoticeCommand(int nCommand, const CSessionGuard&)
{
    m_nNoticeCommand = nCommand;
}

int CSession::GetPrintCopies(const CSessionGuard&) const
{
    return m_nPrintCopies;
}

void CSession::SetPrintCopies(int nCopies, const CSessionGuard&)
{
    m_nPrintCopies = nCopies;
}

int CSession::GetInstantPrint(const CSessionGuard&) const
{
    return m_bInstantPrint;
}

void CSession::SetInstantPrint(int bInstantPrint, const CSessionGuard&)
{
    m_bInstantPrint = bInstantPrint;
}
