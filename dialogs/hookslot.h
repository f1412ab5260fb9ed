// The one hook slot of the process, CLMUIApp::m_hHook, shared by every
// dialog thread. It remembers the hook installed last. A thread that starts
// removes whatever hook the slot holds (possibly another thread's) before it
// installs its own; a thread that ends removes the slot's hook only when it
// is the one that thread installed. A thread that ends therefore never
// undoes the forcing of a dialog that a later thread has just started. Each
// of these steps is atomic between threads: the session lock is held from
// the read of the slot to its new value. The slot owns the hook it holds
// (CHook, base/handle.h): taking it out of the slot removes it, and the
// application object removes one that is still there as it goes.
#pragma once

#include <windows.h>

// As a dialog thread starts: removes the hook the slot holds, then installs
// pfnHook as a WH_CALLWNDPROC hook of the calling thread and stores it in
// the slot. Returns the hook installed, 0 when it could not be installed
// (the dialog then runs without foreground forcing, and the slot holds 0).
HHOOK InstallDialogHook(HOOKPROC pfnHook);

// As a dialog thread ends: when the slot still holds hThreadHook, the hook
// that InstallDialogHook gave this thread, removes it and clears the slot.
// A later thread's hook is left in place; a hook of this thread that a
// later thread has removed already is not removed again. 0 does nothing.
void RemoveDialogHook(HHOOK hThreadHook);

// What the slot holds now; 0 when it holds nothing.
HHOOK GetDialogHook();

// The last step of every hook procedure: hands the call on with the hook the
// slot holds.
LRESULT CallNextDialogHook(int code, WPARAM wParam, LPARAM lParam);

// Installs the thread's hook for one scope (InstallDialogHook), and removes
// it when the scope ends if the slot still holds it (RemoveDialogHook).
class CDialogHookScope {
public:
    explicit CDialogHookScope(HOOKPROC pfnHook) : m_hHook(InstallDialogHook(pfnHook)) {}
    ~CDialogHookScope() { RemoveDialogHook(m_hHook); }
    CDialogHookScope(const CDialogHookScope&) = delete;
    CDialogHookScope& operator=(const CDialogHookScope&) = delete;

private:
    const HHOOK m_hHook;
};
