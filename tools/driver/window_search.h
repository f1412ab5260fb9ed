// Finding a process's top-level windows (a dialog or a message box) by
// caption or class, and waiting for a window to appear, change or go.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "tools/driver/outcome.h"
#include "tools/driver/window_info.h"

namespace qsui {

// Class name of the platform's dialogs and message boxes.
extern const wchar_t kDialogClass[];

struct WindowMatch {
    DWORD processId = 0;        // 0: any process
    bool byCaption = false;
    std::wstring caption;       // compared exactly when byCaption
    std::wstring className;     // empty: any class
    bool visibleOnly = true;

    // A visible window of the process with exactly this caption.
    static WindowMatch Caption(DWORD processId, std::wstring caption);
    // A visible dialog (or message box) of the process, whatever its caption.
    static WindowMatch Dialog(DWORD processId);

    bool Matches(HWND hwnd) const;
    std::string Describe() const;
};

// Top-level windows, of one process or (processId 0) of every process.
std::vector<HWND> TopLevelWindows(DWORD processId);

std::vector<HWND> FindWindows(const WindowMatch& match);

// The windows a failure message should list: every top-level window of the
// process, visible or not, and the foreground window.
std::string DescribeTopLevelWindows(DWORD processId);

// Waits until exactly one window matches; success puts it in *found.
// Failure tells what was expected and which windows existed.
Outcome WaitForWindow(const WindowMatch& match, DWORD timeoutMs, HWND* found);

// Waits until the window's state satisfies pred; "expected" says what pred
// checks, for the failure message, which also shows the last state seen.
Outcome WaitForState(HWND hwnd, const std::function<bool(const WindowInfo&)>& pred,
                     const std::string& expected, DWORD timeoutMs);

// Waits until the window is visible and the foreground window.
Outcome WaitForForeground(HWND hwnd, DWORD timeoutMs);

// Waits until the window's thread has handled everything posted to it so
// far and is back in its message loop. The window is invalidated and the
// wait ends when its thread has painted it: WM_PAINT comes only from the
// thread's message loop, and only once no posted message is left before
// it. (A message sent from another thread proves less: it is also handled
// while the thread waits inside a call on yet another thread, for instance
// while a dialog taking the foreground notifies the previous one.) A hidden
// window gets no WM_PAINT; for it the wait ends at once.
Outcome WaitForIdle(HWND hwnd, DWORD timeoutMs);

// Waits until the window shows its settled state, which then goes to
// *settled: two snapshots, each taken once the thread was idle, that agree.
// A dialog is then done with its initialisation (a message box under Wine
// lays its buttons out only after the foreground hook has shown it).
Outcome WaitForSettled(HWND hwnd, DWORD timeoutMs, WindowInfo* settled);

// Waits until the handle is no longer a window.
Outcome WaitForGone(HWND hwnd, DWORD timeoutMs);

}  // namespace qsui
