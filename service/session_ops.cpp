// Session operations shared by several branches.
#include "app/mainwnd.h"

#include "app/lmuiapp.h"
#include "dialogs/dakokuprint.h"
#include "dialogs/notice_threads.h"
#include "dialogs/printing.h"
#include "dialogs/tapefeed.h"
#include "framework/msgwait.h"

namespace {

// Closes the notice that the entry names, if any, and forgets it. The entry
// is read and cleared under the session lock; message 1126 goes out after
// the lock is released and is handled before this returns. A notice whose
// window is not open yet is told to close as soon as it opens.
template <class TDialog>
void CloseNoticeEntry(CMainWnd& session, TDialog* CMainWnd::*pEntry)
{
    HWND target;
    {
        CSessionGuard guard;
        TDialog* pDlg = session.*pEntry;
        if (!pDlg)
            return;
        target = pDlg->RequestClose(guard);
        // Forgotten before the send: the object may be gone once the notice
        // has handled 1126, and nothing that runs on this thread meanwhile
        // may reach it.
        session.*pEntry = nullptr;
    }
    if (target)
        ::SendMessageW(target, WM_LM_CLOSENOTICE, 0, 0);
}

}  // namespace

void CMainWnd::CloseFeedNotice()
{
    CloseNoticeEntry(*this, &CMainWnd::m_pFeedDlg);
}

void CMainWnd::ClosePrintingDialog()
{
    CloseNoticeEntry(*this, &CMainWnd::m_pPrintingDlg);
}

void CMainWnd::CloseDakokuPrintNotice()
{
    CloseNoticeEntry(*this, &CMainWnd::m_pDakokuPrintDlg);
}

BOOL CMainWnd::IsFeedNoticeWindow(HWND hwnd) const
{
    return hwnd && GetFeedNoticeWindow() == hwnd;
}

HWND CMainWnd::GetFeedNoticeWindow() const
{
    CSessionGuard guard;
    return m_pFeedDlg ? m_pFeedDlg->GetSafeHwnd() : nullptr;
}

void CMainWnd::WaitNoticeThread()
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
        const HANDLE hThread = m_pNoticeThread->m_hThread;
        WaitHandlingSentMessages(1, &hThread, INFINITE);
    }
    m_pNoticeThread.reset();
}
