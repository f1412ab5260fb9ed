// The application object of QSMON, and the lock over what its dialog threads
// share with the request window's thread.
#pragma once

#include <windows.h>

#include "framework/critsec.h"
#include "framework/winapp.h"

class CMainWnd;

class CLMUIApp : public CWinApp {
public:
    CLMUIApp();
    ~CLMUIApp() override;

    BOOL InitInstance() override;
    // Changes the main-window pointer under the session lock.
    void SetMainWnd(CWnd* pWnd) override;

    // The hook of the dialog thread that installed one last; 0 when none.
    // Read and written only with the session lock held (dialogs/hookslot.h).
    HHOOK m_hHook = nullptr;
};

// The lock over what the dialog threads share with the request window's
// thread and with each other: the application object and its main-window
// pointer, the hook slot, and the session fields that a dialog thread reads
// while the request window's thread may write them (the title, the dialog
// references). It is held only for short reads and writes, never across a
// call that waits for another thread or sends it a message. It is never
// destroyed: a notice thread can outlive the application object.
CCriticalSection& GetSessionLock();

// Holds the session lock for its scope and gives what the lock guards.
//
//   {
//       CSessionGuard guard;
//       if (CMainWnd* pSession = guard.GetSession())
//           pSession->m_pFeedDlg = nullptr;
//   }
class CSessionGuard {
public:
    CSessionGuard();
    ~CSessionGuard() = default;
    CSessionGuard(const CSessionGuard&) = delete;
    CSessionGuard& operator=(const CSessionGuard&) = delete;

    // The application object; null before it is built and once its
    // destruction has begun.
    CLMUIApp* GetApp() const;
    // The request window with its session record; null before the message
    // loop starts and from the moment the window is destroyed at shutdown.
    CMainWnd* GetSession() const;

private:
    CSingleLock m_lock;
};
