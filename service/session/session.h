// The session record: what one request leaves for a later one, and what the
// dialog threads read and write. The request window CMainWnd (app/) carries
// it as its base, through CNoticeSession (dialogs/noticesession.h), which
// adds what the record refers to of the notices; the dispatcher, the
// branches, the dialog threads and the foreground hooks see the request
// window only as the record.
//
// Threads. The request window's thread (the main thread) runs every request,
// one at a time. Each dialog adds a worker thread: a confirmation or message
// box thread runs while the request window's thread waits for it; a notice
// thread runs alongside later requests. A dialog thread's hook runs on that
// thread.
//
// Locks. One lock, the session lock (GetSessionLock, held through
// CSessionGuard), guards the fields that a thread reads while another may
// write them: the title, the notice settings, the application object's hook
// slot, and CNoticeSession's notice entries and current record. Every other
// field is either kept by one thread, or written before a dialog thread
// starts and read by it (or written by it and read once it has ended) while
// the request window's thread waits: the start of the thread and the wait
// order those reads and writes.
//
// Member               Initial value       Written by (lock)                           Read by (lock)
// m_hIcon              icon 101            constructor                                 OnCreate
// m_strTitle           empty               main: titled requests (session lock)        dialog threads, hooks (session lock)
// m_strText            empty               main: commands 1, 26                        message-box thread, while main waits
// m_uMsgBoxType        0                   main: commands 1, 26                        message-box thread, while main waits
// m_nDlgResult         1                   main before the thread; message-box and     main after the wait
//                                          confirmation threads while main waits
// m_nDlgCheck          0                   as m_nDlgResult                             main after the wait (identity block)
// m_nSetWidth ...      0                   main: commands 2, 23                        tape-width thread, while main waits
// m_nCheckTemplate                         (m_nLoadedWidth, m_bSetWidthInMm,
//                                          m_bLoadedWidthInMm, m_bLowRemain too)
// m_bViewerClosed      0                   main: message 32773, command 21             main
// m_hViewerWnd         null                main: message 32769                         main
// m_hViewerProcess     none                main: command 17; closed by the destructor  main
// m_nViewerStatus      0                   main: message 32771                         main
// m_arrPending         empty               main: commands 18, 20                       main: message 32769
// m_nPrintCopies       0                   main: commands 5, 24 (session lock)         main, as it starts the printing thread
// m_nReprintAnswer     0                   resume thread, while main waits             main after the wait
// m_nResumePage        0                   main: command 15                            resume thread, while main waits
// m_bAttachForeground  0                   main: commands 1, 26                        message-box hook (session lock held)
// m_hServer            RtouInitServerW     constructor                                 main: every relay call
// m_pNoticeThread      null                main: commands 3, 5, 12, 13, 22, 24 (null   main; message-box thread, while main
//                                          when the start failed); WaitNoticeThread    waits (is it set?)
// m_strServerName      the command line    constructor                                 constructor
// m_nFeedKind          0                   main: commands 3, 22 (session lock)         main, as it starts the feed-notice thread
// m_nNoticeCommand     0                   main: commands 3, 5, 13, 22, 24             main, as it starts a notice thread
//                                          (session lock)
// m_bInstantPrint      0                   main: commands 5, 13, 24 (session lock)     main, as it starts the printing thread
//
// The record knows no dialog. What it refers to of the notices (the entries
// m_pFeedDlg, m_pPrintingDlg, m_pDakokuPrintDlg) and the operations that
// reach them belong to the layer that knows the notices: CNoticeSession
// (dialogs/noticesession.h) adds them to this record, and the request window
// derives from it. A confirmation dialog lives on the stack of the thread
// that runs it.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "base/handle.h"
#include "base/lock.h"
#include "framework/winthread.h"
#include "framework/wnd.h"
#include "protocol/lmproto.h"
#include "relay/qsrelay.h"

// One window message held back for the preview viewer.
struct tagLMMSG {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// The session lock (see above). It is held only for short reads and writes,
// never across a call that waits for another thread or sends it a message,
// and never taken again by the thread that holds it: the fields it guards
// are private, and reached through accessors that take the guard that
// holds it (CSessionGuard below) as their proof. It needs no clean-up, so a
// notice thread that outlives the application object can still take it.
CLock& GetSessionLock();

class CSessionGuard;

class CSession : public CWnd {
public:
    ~CSession() override = default;

    // ---- Session operations (request window's thread) ---------------------
    // The operations that reach the notices are CNoticeSession's
    // (dialogs/noticesession.h).
    //
    // The identity block of a confirmation's answer.
    void FillIdentity(LMRESP_ANSWER* answer);
    // The user name of the session the process runs in; 1 on success.
    static int GetSessionUserName(wchar_t* buffer, DWORD capacity);

    // ---- Any thread: each takes the session lock ---------------------------
    void SetTitle(const std::wstring& strTitle) EXCLUDES(GetSessionLock());
    std::wstring GetTitle() const EXCLUDES(GetSessionLock());

    // ---- With the session lock held (the guard is the proof) ---------------
    const std::wstring& GetTitle(const CSessionGuard& guard) const REQUIRES(GetSessionLock());
    // The notice settings: what the last notice request left for the dialog
    // of the notice it starts.
    int GetFeedKind(const CSessionGuard& guard) const REQUIRES(GetSessionLock());
    void SetFeedKind(int nFeedKind, const CSessionGuard& guard) REQUIRES(GetSessionLock());
    int GetNoticeCommand(const CSessionGuard& guard) const REQUIRES(GetSessionLock());
    void SetNoticeCommand(int nCommand, const CSessionGuard& guard) REQUIRES(GetSessionLock());
    int GetPrintCopies(const CSessionGuard& guard) const REQUIRES(GetSessionLock());
    void SetPrintCopies(int nCopies, const CSessionGuard& guard) REQUIRES(GetSessionLock());
    int GetInstantPrint(const CSessionGuard& guard) const REQUIRES(GetSessionLock());
    void SetInstantPrint(int bInstantPrint, const CSessionGuard& guard) REQUIRES(GetSessionLock());

    // ---- The record (see the table above) ----------------------------------
    // Those the session lock guards are private, below.
    HICON m_hIcon = nullptr;
    std::wstring m_strText;
    UINT m_uMsgBoxType = 0;
    int m_nDlgResult = 1;
    int m_nDlgCheck = 0;
    int m_nSetWidth = 0;
    int m_nLoadedWidth = 0;
    int m_bSetWidthInMm = 0;
    int m_bLoadedWidthInMm = 0;
    int m_bLowRemain = 0;
    int m_nCheckTemplate = 0;
    int m_bViewerClosed = 0;
    HWND m_hViewerWnd = nullptr;
    CHandle m_hViewerProcess;
    int m_nViewerStatus = 0;
    std::vector<tagLMMSG> m_arrPending;
    int m_nReprintAnswer = 0;
    int m_nResumePage = 0;
    int m_bAttachForeground = 0;
    HRTOUSERVER m_hServer = nullptr;
    std::unique_ptr<CWinThread> m_pNoticeThread;
    std::wstring m_strServerName;

protected:
    // Built only as part of the request window.
    explicit CSession(const wchar_t* serverName) : m_strServerName(serverName ? serverName : L"") {}

private:
    std::wstring m_strTitle GUARDED_BY(GetSessionLock());
    int m_nPrintCopies GUARDED_BY(GetSessionLock()) = 0;
    int m_nFeedKind GUARDED_BY(GetSessionLock()) = 0;
    int m_nNoticeCommand GUARDED_BY(GetSessionLock()) = 0;
    int m_bInstantPrint GUARDED_BY(GetSessionLock()) = 0;
};

// The application object lends the dialog threads its hook slot, from its
// construction until its destruction begins. Both calls take the session
// lock.
void AttachHookSlot(CHook* pHookSlot);
void DetachHookSlot(CHook* pHookSlot);

// Holds the session lock for its scope and gives what the lock guards here;
// the functions that need the lock held take it as their proof.
//
//   {
//       CSessionGuard guard;
//       if (CHook* pSlot = guard.GetHookSlot())
//           ...
//   }
class SCOPED_CAPABILITY CSessionGuard {
public:
    CSessionGuard() ACQUIRE(GetSessionLock()) : m_lock(GetSessionLock()) {}
    ~CSessionGuard() RELEASE() {}
    CSessionGuard(const CSessionGuard&) = delete;
    CSessionGuard& operator=(const CSessionGuard&) = delete;

    // The application object's hook slot; null before the application object
    // is built and once its destruction has begun.
    CHook* GetHookSlot() const REQUIRES(GetSessionLock());

private:
    CLockGuard m_lock;
};
