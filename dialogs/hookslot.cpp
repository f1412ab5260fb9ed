/*
 * Each function here reaches the slot through a CSessionGuard, directly or through GetDialogHook;
 * when the guard gives no slot, nothing is installed or removed.
 */
#include "dialogs/hookslot.h"

#include "service/session/session.h"

namespace {

// With the session lock held: empties the slot, removing its hook.
void EmptySlot(HHOOK* pSlot)
{
    if (*pSlot) {
        UnhookWindowsHookEx(*pSlot);
        *pSlot = nullptr;
    }
}

}  // namespace

void InstallDialogHook(HOOKPROC pfnHook)
{
    CSessionGuard guard;
    HHOOK* pSlot = guard.GetHookSlot();
    if (!pSlot)
        return;
    EmptySlot(pSlot);
    *pSlot = SetWindowsHookExW(WH_CALLWNDPROC, pfnHook, nullptr, GetCurrentThreadId());
}

void RemoveDialogHook()
{
    CSessionGuard guard;
    if (HHOOK* pSlot = guard.GetHookSlot())
        EmptySlot(pSlot);
}

HHOOK GetDialogHook()
{
    CSessionGuard guard;
    HHOOK* pSlot = guard.GetHookSlot();
    return pSlot ? *pSlot : nullptr;
}

LRESULT CallNextDialogHook(int code, WPARAM wParam, LPARAM lParam)
{
    // GetDialogHook's guard is gone before CallNextHookEx starts, so this function does not hold
    // the session lock while the next hook runs.
    return CallNextHookEx(GetDialogHook(), code, wParam, lParam);
}
