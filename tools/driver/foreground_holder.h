// Another program that holds the foreground: started before a test sends its
// request and put in the foreground again before each one, so that the test
// can show the monitor's dialog taking the foreground away from it.
#pragma once

#include <windows.h>

#include "tools/driver/child_process.h"
#include "tools/driver/outcome.h"
#include "tools/driver/wait.h"

namespace qsui {

class ForegroundHolder {
public:
    ForegroundHolder() = default;
    ~ForegroundHolder();
    ForegroundHolder(const ForegroundHolder&) = delete;
    ForegroundHolder& operator=(const ForegroundHolder&) = delete;

    // Starts qs_fgholder.exe (next to the test program) and waits until its
    // window is visible and in the foreground. A holder that has ended, or
    // was ended with End, may be started again.
    Outcome Start(DWORD timeoutMs = kProcessWaitMs);

    // Closes the holder's window and waits for the program to end; ends it
    // by force when it does not go.
    void End();

    // Asks the holder to take the foreground, clicks it when that is not
    // enough, and waits until it has kept the foreground for a moment.
    Outcome TakeForeground(DWORD timeoutMs = kWindowWaitMs);

    bool HoldsForeground() const;
    bool IsRunning() const { return m_process.IsRunning(); }
    HWND Window() const { return m_hwnd; }
    DWORD ProcessId() const { return m_process.ProcessId(); }

private:
    Outcome Ask() const;
    Outcome Click() const;

    ChildProcess m_process;
    HWND m_hwnd = nullptr;
};

}  // namespace qsui
