#include "dialogs/hookslot.h"

#include "app/lmuiapp.h"

namespace {

// With the session lock held: empties the slot, removing its hook.
void EmptySlot(CLMUIApp* app)
{
    if (app->m_hHook) {
        UnhookWindowsHookEx(app->m_hHook);
        app->m_hHook = nullptr;
    }
}

}  // namespace

void InstallDialogHook(HOOKPROC pfnHook)
{
    CSessionGuard guard;
    CLMUIApp* app = guard.GetApp();
    if (!app)
        return;
    EmptySlot(app);
    app->m_hHook = SetWindowsHookExW(WH_CALLWNDPROC, pfnHook, nullptr, GetCurrentThreadId());
}

void RemoveDialogHook()
{
    CSessionGuard guard;
    if (CLMUIApp* app = guard.GetApp())
        EmptySlot(app);
}

HHOOK GetDialogHook()
{
    CSessionGuard guard;
    CLMUIApp* app = guard.GetApp();
    return app ? app->m_hHook : nullptr;
}

LRESULT CallNextDialogHook(int code, WPARAM wParam, LPARAM lParam)
{
    return CallNextHookEx(GetDialogHook(), code, wParam, lParam);
}
