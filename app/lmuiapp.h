// The application object of QSMON.
#pragma once

#include <windows.h>

#include "framework/winapp.h"

class CLMUIApp : public CWinApp {
public:
    CLMUIApp();
    ~CLMUIApp() override;

    BOOL InitInstance() override;
    // Changes the main-window pointer under the session lock: the dialog
    // threads reach the session record through it (service/session/session.h).
    void SetMainWnd(CWnd* pWnd) override;

    // The hook of the dialog thread that installed one last; 0 when none.
    // Read and written only with the session lock held (dialogs/hookslot.h).
    HHOOK m_hHook = nullptr;
};
