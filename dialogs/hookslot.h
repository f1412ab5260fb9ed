// The one hook slot of the process, CLMUIApp::m_hHook, shared by every
// dialog thread. It remembers the hook installed last; a thread that starts
// removes whatever hook the slot holds (possibly another thread's) before it
// installs its own, and a thread that ends removes whatever hook the slot
// then holds (possibly a later thread's). Each of these steps is atomic
// between threads: the session lock is held from the read of the slot to its
// new value.
#pragma once

#include <windows.h>

// As a dialog thread starts: removes the hook the slot holds, then installs
// pfnHook as a WH_CALLWNDPROC hook of the calling thread and stores it in
// the slot (0 when it could not be installed: the dialog then runs without
// foreground forcing).
void InstallDialogHook(HOOKPROC pfnHook);

// As a dialog thread ends: removes the hook the slot holds and clears the
// slot.
void RemoveDialogHook();

// What the slot holds now; 0 when it holds nothing.
HHOOK GetDialogHook();

// The last step of every hook procedure: hands the call on with the hook the
// slot holds.
LRESULT CallNextDialogHook(int code, WPARAM wParam, LPARAM lParam);

// Installs the thread's hook for one scope (InstallDialogHook), and removes
// whatever hook the slot holds when the scope ends (RemoveDialogHook).
class CDialogHookScope {
public:
    explicit CDialogHookScope(HOOKPROC pfnHook) { InstallDialogHook(pfnHook); }
    ~CDialogHookScope() { RemoveDialogHook(); }
    CDialogHookScope(const CDialogHookScope&) = delete;
    CDialogHookScope& operator=(const CDialogHookScope&) = delete;
};
