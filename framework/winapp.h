// The application object: one per process, constructed during static
// initialisation. The entry point hands control to its InitInstance.
#pragma once

#include <windows.h>

class CWnd;

class CWinApp {
public:
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // Prepares and runs the application, its message loop included; FALSE
    // when it did not run. The frame carries no message pump of its own
    // (MFC's CWinApp::Run, which MFC runs when InitInstance returns TRUE):
    // the monitor's loop, filtered to its request window, runs inside
    // InitInstance, which then returns FALSE, so no pump would ever run.
    // ExitInstance follows whatever InitInstance returns.
    virtual BOOL InitInstance();
    // Returns the process's exit code.
    virtual int ExitInstance();

    HINSTANCE m_hInstance = nullptr;
    // Sets the main window; every change of m_pMainWnd goes through here (the
    // framework clears it as the main window is destroyed), so that an
    // application can follow it.
    virtual void SetMainWnd(CWnd* pWnd) { m_pMainWnd = pWnd; }

    // The application's main window while it has one.
    CWnd* m_pMainWnd = nullptr;
};

CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();

// Called by the entry point.
int AfxWinMain(HINSTANCE hInstance);
