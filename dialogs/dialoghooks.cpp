#include "dialogs/dialoghooks.h"

#include <atomic>

#include "app/lmuiapp.h"
#include "app/mainwnd.h"
#include "dialogs/hookslot.h"
#include "protocol/lmproto.h"

namespace {

std::atomic<PFN_HOOKACTION> g_observer{nullptr};

enum class HookKind { Dialog, MsgBox };

bool IsWatchedMessage(HookKind kind, UINT message)
{
    if (message == WM_INITDIALOG)
        return true;
    return kind == HookKind::Dialog && message == WM_LM_INITIALISED;
}

// What one call of a hook does before it hands the call on.
void ForceIfTitled(HookKind kind, const CWPSTRUCT& cwp)
{
    if (!IsWindow(cwp.hwnd) || !IsWatchedMessage(kind, cwp.message))
        return;

    // Read before the lock is taken: the window answers WM_GETTEXT in its
    // own procedure.
    wchar_t text[260] = {};
    GetWindowTextW(cwp.hwnd, text, 260);

    ForegroundTechnique technique;
    {
        CSessionGuard guard;
        const CMainWnd* session = guard.GetSession();
        if (!session || lstrcmpW(text, session->m_strTitle.c_str()) != 0)
            return;
        if (kind == HookKind::MsgBox)
            technique = session->m_bAttachForeground ? ForegroundTechnique::AttachInput : ForegroundTechnique::Plain;
        else
            technique = session->IsFeedNoticeWindow(cwp.hwnd) ? ForegroundTechnique::Plain
                                                               : ForegroundTechnique::AttachInput;
    }

    TakeForeground(cwp.hwnd, technique);
    PlaceTopmost(cwp.hwnd);
    if (PFN_HOOKACTION observer = g_observer.load())
        observer(cwp.hwnd, cwp.message, technique);
}

LRESULT HookProc(HookKind kind, int code, WPARAM wParam, LPARAM lParam)
{
    if (code >= 0 && lParam) {
        try {
            ForceIfTitled(kind, *reinterpret_cast<const CWPSTRUCT*>(lParam));
        } catch (...) {
            // Nothing may unwind through the platform's hook chain.
        }
    }
    return CallNextDialogHook(code, wParam, lParam);
}

}  // namespace

LRESULT CALLBACK DialogHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    return HookProc(HookKind::Dialog, code, wParam, lParam);
}

LRESULT CALLBACK MsgBoxHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    return HookProc(HookKind::MsgBox, code, wParam, lParam);
}

void SetHookActionObserver(PFN_HOOKACTION pfnObserver)
{
    g_observer.store(pfnObserver);
}
