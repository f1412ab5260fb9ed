// The application object of QSMON.
#pragma once

#include <windows.h>

#include "framework/winapp.h"

class CLMUIApp : public CWinApp {
public:
    CLMUIApp() = default;
    ~CLMUIApp() override = default;

    BOOL InitInstance() override;

    // The hook of the dialog thread that installed one last; 0 when none.
    HHOOK m_hHook = nullptr;
};
