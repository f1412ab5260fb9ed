#include "dialogs/dialoghooks.h"

#include <atomic>

#include "dialogs/hookslot.h"
#include "dialogs/noticesession.h"
#include "protocol/lmproto.h"

namespace {

std::atomic<PFN_HOOKACTION> g_observer{nullptr};

enum class HookKind { Dialog, MsgBox };

// The message box whose WM_INITDIALOG the message-box hook met before the
// box had its caption. Where the platform gives a message box its caption
// while handling WM_INITDIALOG, rather than at creation, the caption arrives
// with the WM_SETTEXT that follows: the hook compares that text instead.
// Where the caption is there at creation, no such WM_SETTEXT comes.
thread_local HWND t_hCaptionPending = nullptr;

// The message box that the hook has just shown topmost. Where the platform
// lays the box out and resizes it after WM_INITDIALOG, the box shown early
// by the topmost placement is left unpainted: its first resize after the
// placement repaints it whole.
thread_local HWND t_hRepaintOnResize = nullptr;

void RepaintAfterFirstResize(const CWPSTRUCT& cwp)
{
    if (cwp.message != WM_WINDOWPOSCHANGED || cwp.hwnd != t_hRepaintOnResize || !cwp.lParam)
        return;
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(cwp.lParam);
    if (pos->flags & SWP_NOSIZE)
        return;
    t_hRepaintOnResize = nullptr;
    RedrawWindow(cwp.hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

// The text to compare with the title for this message, or null when the
// hook has nothing to do with the message. buffer receives the window's
// text when that is what counts.
const wchar_t* TextToCompare(HookKind kind, const CWPSTRUCT& cwp, wchar_t (&buffer)[260])
{
    switch (cwp.message) {
    case WM_INITDIALOG:
        break;
    case WM_LM_INITIALISED:
        if (kind != HookKind::Dialog)
            return nullptr;
        break;
    case WM_SETTEXT:
        if (kind != HookKind::MsgBox || cwp.hwnd != t_hCaptionPending)
            return nullptr;
        t_hCaptionPending = nullptr;
        return cwp.lParam ? reinterpret_cast<const wchar_t*>(cwp.lParam) : L"";
    default:
        return nullptr;
    }
    // Read before the session lock is taken: the window answers WM_GETTEXT
    // in its own procedure.
    GetWindowTextW(cwp.hwnd, buffer, 260);
    return buffer;
}

// Finds whether text is the session's title, and how to take the foreground
// for the window if so.
bool IsSessionTitle(HookKind kind, HWND hwnd, const wchar_t* text, ForegroundTechnique* technique)
{
    CSessionGuard guard;
    const CNoticeSession* session = CNoticeSession::GetCurrent(guard);
    if (!session || lstrcmpW(text, session->GetTitle(guard).c_str()) != 0)
        return false;
    if (kind == HookKind::MsgBox)
        *technique = session->m_bAttachForeground ? ForegroundTechnique::AttachInput : ForegroundTechnique::Plain;
    else
        *technique =
            session->IsFeedNoticeWindow(hwnd, guard) ? ForegroundTechnique::Plain : ForegroundTechnique::AttachInput;
    return true;
}

// What one call of a hook does before it hands the call on.
void ForceIfTitled(HookKind kind, const CWPSTRUCT& cwp)
{
    if (!IsWindow(cwp.hwnd))
        return;
    wchar_t buffer[260] = {};
    const wchar_t* text = TextToCompare(kind, cwp, buffer);
    if (!text)
        return;

    ForegroundTechnique technique = ForegroundTechnique::AttachInput;
    const bool titled = IsSessionTitle(kind, cwp.hwnd, text, &technique);
    if (kind == HookKind::MsgBox && cwp.message == WM_INITDIALOG)
        t_hCaptionPending = !titled && !buffer[0] ? cwp.hwnd : nullptr;
    if (!titled)
        return;

    TakeForeground(cwp.hwnd, technique);
    PlaceTopmost(cwp.hwnd);
    if (kind == HookKind::MsgBox)
        t_hRepaintOnResize = cwp.hwnd;
    if (PFN_HOOKACTION observer = g_observer.load())
        observer(cwp.hwnd, cwp.message, technique);
}

LRESULT HookProc(HookKind kind, int code, WPARAM wParam, LPARAM lParam)
{
    if (code >= 0 && lParam) {
        try {
            const CWPSTRUCT& cwp = *reinterpret_cast<const CWPSTRUCT*>(lParam);
            if (kind == HookKind::MsgBox)
                RepaintAfterFirstResize(cwp);
            ForceIfTitled(kind, cwp);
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

void SetHookActionObserverForTesting(PFN_HOOKACTION pfnObserver)
{
    g_observer.store(pfnObserver);
}
