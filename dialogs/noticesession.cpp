#include "dialogs/noticesession.h"

#include "dialogs/dakokuprint.h"
#include "dialogs/printing.h"
#include "dialogs/tapefeed.h"
#include "framework/msgwait.h"

namespace {

// The record the dialog threads reach; guarded by the session lock.
CNoticeSession* g_pCurrent GUARDED_BY(GetSessionLock()) = nullptr;

// Closes the notice that the entry names, if any, and forgets it. The entry
// is read and cleared under the session lock; message 1126 goes out after
// the lock is released and is handled before this returns. A notice whose
// window is not open yet is told to close as soon as it opens.
template <class TDialog>
void CloseNoticeEntry(CNoticeEntry<TDialog>& entry)
{
    HWND target;
    {
        CSessionGuard guard;
        TDialog* pDlg = entry.Get(guard);
        if (!pDlg)
            return;
        target = pDlg->RequestClose(guard);
        // Forgotten before the send: the object may be gone once the notice
        // has handled 1126, and nothing that runs on this thread meanwhile
        // may reach it.
        entry.Set(nullptr, guard);
    }
    if (target)
        ::SendMessageW(target, WM_LM_CLOSENOTICE, 0, 0);
}

// TRUE when the session's last notice thread (m_pNoticeThread) shows a
// notice that the session still refers to and that nobody has asked to
// close: that thread ends only when a later request closes its notice, so
// waiting for it before an answer would stop the request service for good.
BOOL IsNoticeThreadHeldOpen(const CNoticeSession& session)
{
    if (!session.m_pNoticeThread)
        return FALSE;
    const DWORD dwThreadId = session.m_pNoticeThread->m_nThreadID;
    CSessionGuard guard;
    const CNoticeDialog* notices[] = {session.m_pFeedDlg.Get(guard), session.m_pPrintingDlg.Get(guard),
                                      session.m_pDakokuPrintDlg.Get(guard)};
    for (const CNoticeDialog* pDlg : notices) {
        if (pDlg && pDlg->GetThreadId() == dwThreadId && !pDlg->IsCloseRequested(guard))
            return TRUE;
    }
    return FALSE;
}

}  // namespace

CNoticeSession* CNoticeSession::GetCurrent(const CSessionGuard&)
{
    return g_pCurrent;
}

void CNoticeSession::SetCurrent(CNoticeSession* pSession, const CSessionGuard&)
{
    g_pCurrent = pSession;
}

void CNoticeSession::CloseFeedNotice()
{
    CloseNoticeEntry(m_pFeedDlg);
}

void CNoticeSession::ClosePrintingDialog()
{
    CloseNoticeEntry(m_pPrintingDlg);
}

void CNoticeSession::CloseDakokuPrintNotice()
{
    CloseNoticeEntry(m_pDakokuPrintDlg);
}

BOOL CNoticeSession::IsFeedNoticeWindow(HWND hwnd) const
{
    CSessionGuard guard;
    return IsFeedNoticeWindow(hwnd, guard);
}

BOOL CNoticeSession::IsFeedNoticeWindow(HWND hwnd, const CSessionGuard& guard) const
{
    return hwnd && GetFeedNoticeWindow(guard) == hwnd;
}

HWND CNoticeSession::GetFeedNoticeWindow() const
{
    CSessionGuard guard;
    return GetFeedNoticeWindow(guard);
}

HWND CNoticeSession::GetFeedNoticeWindow(const CSessionGuard& guard) const
{
    const CTapeFeed* pDlg = m_pFeedDlg.Get(guard);
    return pDlg ? pDlg->GetSafeHwnd() : nullptr;
}

HWND CNoticeSession::WaitFeedNoticeOpen()
{
    CHandle opened, thread;
    {
        CSessionGuard guard;
        const CTapeFeed* pDlg = m_pFeedDlg.Get(guard);
        if (!pDlg)
            return nullptr;
        if (HWND open = pDlg->GetOpenWindow(guard))
            return open;
        // The entry names the notice until its thread clears it as it ends,
        // so the thread is still there to be opened.
        opened = pDlg->DuplicateOpenedEvent(guard);
        thread.Reset(OpenThread(SYNCHRONIZE, FALSE, pDlg->GetThreadId()));
    }
    if (opened.IsValid() && thread.IsValid()) {
        // The notice may send to this thread's windows as it opens.
        const HANDLE handles[2] = {opened.Get(), thread.Get()};
        WaitHandlingSentMessages(2, handles, INFINITE);
    }
    CSessionGuard guard;
    const CTapeFeed* pDlg = m_pFeedDlg.Get(guard);
    return pDlg ? pDlg->GetOpenWindow(guard) : nullptr;
}

void CNoticeSession::WaitNoticeThread()
{
    if (!m_pNoticeThread)
        return;
    // A notice that nobody has asked to close keeps its thread until a later
    // request closes it: waiting for that thread here would stop the request
    // service for good. It is forgotten instead, and the notice stays up.
    if (!IsNoticeThreadHeldOpen(*this)) {
        // The notice thread may send to this thread's windows as it ends
        // (activation, an owned message box): those sends are answered
        // while waiting.
        const HANDLE hThread = m_pNoticeThread->m_hThread.Get();
        WaitHandlingSentMessages(1, &hThread, INFINITE);
    }
    m_pNoticeThread.reset();
}
