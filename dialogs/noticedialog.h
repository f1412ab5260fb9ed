// The common base of the notice dialogs (printing progress, tape feed,
// braille printing): a dialog that runs modally on a notice thread of its
// own while the request window's thread goes on serving requests, and that
// only the request window's thread ends, with message 1126.
//
// The request window's thread reaches a notice only through its session
// entry (m_pFeedDlg, m_pPrintingDlg, m_pDakokuPrintDlg) and only with the
// session lock held: the notice thread sets the entry before the modal run
// and clears it, under the lock, when the run is over and before the object
// goes. The members below that take a CSessionGuard are those calls; the
// guard is the proof that the lock is held. Sending to the notice's window
// happens after the guard is gone.
//
// The request window's thread builds the notice and sets its entry as it
// starts the notice's thread (StartNoticeThread), so a request that comes
// after that finds the notice however late the thread gets to make its
// window. A notice is open for requests once its initialisation has
// finished. A close asked for before that is kept, and the notice ends
// itself as soon as its window exists, without being shown; a derived class
// keeps updates in the same way (TakePending, ApplyPending). So nothing asked
// of a notice between the moment its entry is set and the moment its window
// is ready is lost, and a thread whose notice has been asked to close always
// ends.
//
// Enter and Esc (IDOK, IDCANCEL) do nothing; message 1126 ends the dialog
// with IDOK.
#pragma once

#include <windows.h>

#include <string>

#include "base/handle.h"
#include "dialogs/lmdialog.h"
#include "protocol/lmproto.h"
#include "service/session/session.h"

class CNoticeDialog : public CLMDialog {
public:
    // Built on the request window's thread, run on its notice thread.
    CNoticeDialog(UINT nIDTemplate, const std::wstring& strTitle, CWnd* pParentWnd);

    // ---- Request window's thread, session lock held ------------------------
    // Asks the notice to close. Returns the window to send message 1126 to
    // once the lock is released; null when the window is not open for
    // requests yet, in which case the notice closes itself when it opens.
    HWND RequestClose(const CSessionGuard& guard) REQUIRES(GetSessionLock());
    // The window that takes sent requests; null while the notice is not open
    // for them yet.
    HWND GetOpenWindow(const CSessionGuard& guard) const REQUIRES(GetSessionLock());
    // TRUE once a close has been asked for.
    BOOL IsCloseRequested(const CSessionGuard& guard) const REQUIRES(GetSessionLock());
    // A handle of its own to an event that is set once the notice is open
    // for requests, for a wait after the lock is released; invalid when none
    // could be made.
    CHandle DuplicateOpenedEvent(const CSessionGuard& guard) const REQUIRES(GetSessionLock());
    // Names the thread that runs the notice, before the entry is set.
    void SetThreadId(DWORD dwThreadId, const CSessionGuard& guard) REQUIRES(GetSessionLock());

    // The thread that runs the notice; set before any entry names it.
    DWORD GetThreadId() const { return m_dwThreadId; }

protected:
    // The common steps (icon, caption, texts, message 1127), then
    // OnInitNotice, then the notice opens for requests and applies what was
    // asked of it before.
    BOOL OnInitDialog() override;
    // The class's own steps after message 1127.
    virtual void OnInitNotice() {}
    // With the session lock held, as the notice opens: takes the updates
    // kept for it, to be applied by ApplyPending once the lock is released.
    // FALSE when nothing was kept.
    virtual BOOL TakePending(const CSessionGuard& guard) REQUIRES(GetSessionLock())
    {
        (void)guard;
        return FALSE;
    }
    virtual void ApplyPending() {}

    void OnOK() override {}
    void OnCancel() override {}

    LRESULT OnCloseNotice(WPARAM wParam, LPARAM lParam);

    BEGIN_MSG_MAP(CNoticeDialog, CLMDialog)
        ON_MESSAGE(WM_LM_CLOSENOTICE, OnCloseNotice)
    END_MSG_MAP()

private:
    DWORD m_dwThreadId = 0;
    // Set once the notice is open for requests.
    CHandle m_hOpened;
    HWND m_hWndOpen GUARDED_BY(GetSessionLock()) = nullptr;
    BOOL m_bCloseRequested GUARDED_BY(GetSessionLock()) = FALSE;
};
