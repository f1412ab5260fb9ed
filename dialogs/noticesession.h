// The session record with the notices it refers to: CNoticeSession adds to
// the record (service/session/session.h) its entries of the open notices and
// the session operations that reach them. The request window CMainWnd (app/)
// derives from it; the branches that start, update or close notices and the
// dispatcher take the session in this form.
//
// Member               Initial value       Written by (lock)                           Read by (lock)
// m_pFeedDlg           null                main: commands 3, 22 as they start the      main, hooks (session lock)
//                                          thread, CloseFeedNotice; feed-notice
//                                          thread as it ends (session lock)
// m_pPrintingDlg       null                main: commands 5, 13, 24, and               main (session lock)
//                                          ClosePrintingDialog; printing thread as
//                                          it ends (session lock)
// m_pDakokuPrintDlg    null                main: command 12, CloseDakokuPrintNotice;   main (session lock)
//                                          braille-printing thread as it ends
//                                          (session lock)
//
// The entries never own. A notice is built on the heap by its branch, on the
// request window's thread, and handed over to its notice thread, which owns
// it from then on and clears its entry as it ends (dialogs/noticethreads.h).
//
// The current record. The dialog threads and their hooks reach the request
// window's record only through GetCurrent, under the session lock: the
// application object tells, under the lock, which record is current
// (SetCurrent) as its message loop starts, and that none is as the request
// window goes. So a thread that outlives the request window never reaches it.
#pragma once

#include <windows.h>

#include "service/session/session.h"

class CTapeFeed;
class CPrinting;
class CDakokuPrint;

// The session's reference to a notice that its notice thread owns: set,
// read and cleared only with the session lock held. It never owns.
template <class TDialog>
class CNoticeEntry {
public:
    TDialog* Get(const CSessionGuard&) const REQUIRES(GetSessionLock()) { return m_pDlg; }
    void Set(TDialog* pDlg, const CSessionGuard&) REQUIRES(GetSessionLock()) { m_pDlg = pDlg; }
    // Forgets pDlg if the entry still names it.
    void Forget(const TDialog* pDlg, const CSessionGuard&) REQUIRES(GetSessionLock())
    {
        if (m_pDlg == pDlg)
            m_pDlg = nullptr;
    }

private:
    TDialog* m_pDlg GUARDED_BY(GetSessionLock()) = nullptr;
};

class CNoticeSession : public CSession {
public:
    ~CNoticeSession() override = default;

    // ---- Session operations (request window's thread) ---------------------
    // Each close operation sends message 1126 to the notice it names, if any,
    // waits until it is handled, and forgets the notice.
    void CloseFeedNotice();
    void ClosePrintingDialog();
    void CloseDakokuPrintNotice();
    // Waits for the last notice thread, if any, then forgets it. The wait is
    // made only for a thread whose notice has been asked to close or has
    // ended, so it always ends.
    void WaitNoticeThread();
    // The open tape-feed notice's window; null when no feed notice is set. A
    // feed notice that is set but not open yet is waited for until it opens
    // or its thread ends (it cannot be closed meanwhile: closes come from
    // this thread).
    HWND WaitFeedNoticeOpen();

    // ---- Any thread --------------------------------------------------------
    // TRUE when hwnd is the open tape-feed notice's window.
    BOOL IsFeedNoticeWindow(HWND hwnd) const;
    // The open tape-feed notice's window; null when no feed notice is open.
    HWND GetFeedNoticeWindow() const;

    // ---- With the session lock held (the guard is the proof) ---------------
    BOOL IsFeedNoticeWindow(HWND hwnd, const CSessionGuard& guard) const REQUIRES(GetSessionLock());
    HWND GetFeedNoticeWindow(const CSessionGuard& guard) const REQUIRES(GetSessionLock());

    // The record the dialog threads reach: the request window's while its
    // message loop runs, else null.
    static CNoticeSession* GetCurrent(const CSessionGuard& guard) REQUIRES(GetSessionLock());
    // Called by the application object only.
    static void SetCurrent(CNoticeSession* pSession, const CSessionGuard& guard) REQUIRES(GetSessionLock());

    // ---- The notice entries (see the table above) --------------------------
    CNoticeEntry<CTapeFeed> m_pFeedDlg;
    CNoticeEntry<CPrinting> m_pPrintingDlg;
    CNoticeEntry<CDakokuPrint> m_pDakokuPrintDlg;

protected:
    // Built only as part of the request window.
    explicit CNoticeSession(const wchar_t* serverName) : CSession(serverName) {}
};
