#include "dialogs/hookslot.h"

#include "service/session/session.h"

HHOOK InstallDialogHook(HOOKPROC pfnHook)
{
    CSessionGuard guard;
    CHook* pSlot = guard.GetHookSlot();
    if (!pSlot)
        return nullptr;
    // The hook the slot held goes before this thread's is installed.
    pSlot->Close();
    pSlot->Reset(SetWindowsHookExW(WH_CALLWNDPROC, pfnHook, nullptr, GetCurrentThreadId()));
    return pSlot->Get();
}

void RemoveDialogHook(HHOOK hThreadHook)
{
    if (!hThreadHook)
        return;
    CSessionGuard guard;
    // The window system does not give a removed hook's handle value to the
    // next hook (its handles carry a use count), so a slot that holds this
    // value holds this thread's hook.
    CHook* pSlot = guard.GetHookSlot();
    if (pSlot && pSlot->Get() == hThreadHook)
        pSlot->Close();
}

HHOOK GetDialogHook()
{
    CSessionGuard guard;
    CHook* pSlot = guard.GetHookSlot();
    return pSlot ? pSlot->Get() : nullptr;
}

LRESULT CallNextDialogHook(int code, WPARAM wParam, LPARAM lParam)
{
    // GetDialogHook's guard is gone before CallNextHookEx starts, so this function does not hold
    // the session lock while the next hook runs.
    return CallNextHookEx(GetDialogHook(), code, wParam, lParam);
}
