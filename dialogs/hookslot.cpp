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

HHOOK InstallDialogHook(HOOKPROC pfnHook)
{
    CSessionGuard guard;
    HHOOK* pSlot = guard.GetHookSlot();
    if (!pSlot)
        return nullptr;
    EmptySlot(pSlot);
    *pSlot = SetWindowsHookExW(WH_CALLWNDPROC, pfnHook, nullptr, GetCurrentThreadId());
    return *pSlot;
}

void RemoveDialogHook(HHOOK hThreadHook)
{
    if (!hThreadHook)
        return;
    CSessionGuard guard;
    // The window system does not give a removed hook's handle value to the
    // next hook (its handles carry a use count), so a slot that holds this
    // value holds this thread's hook.
    HHOOK* pSlot = guard.GetHookSlot();
    if (pSlot && *pSlot == hThreadHook)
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
    return CallNextHookEx(GetDialogHook(), code, wParam, lParam);
}
