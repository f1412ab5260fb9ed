// The application object of QSMON.
#pragma once

#include <windows.h>

#include "base/handle.h"
#include "framework/winapp.h"

class CMainWnd;

class CLMUIApp : public CWinApp {
public:
    CLMUIApp();
    ~CLMUIApp() override;

    BOOL InitInstance() override;
    // Makes the request window the main window and its record the one the
    // dialog threads reach (CNoticeSession::GetCurrent), under the session
    // lock; null: none.
    void SetRequestWindow(CMainWnd* pWnd);
    // Any other change of the main window (the framework lets go of it as
    // the window is destroyed) leaves no record current.
    void SetMainWnd(CWnd* pWnd) override;

private:
    // The hook slot: the hook of the dialog thread that installed one last,
    // none when none. Lent to the dialog threads, which read and change it
    // only with the session lock held (dialogs/hookslot.h).
    CHook m_hHook;
};
