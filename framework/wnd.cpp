/*
 * Ties a C++ object to a platform window and turns the window's messages into virtual calls.
 * CreateEx passes the object along as the creation parameter, and WndProc stores it in the
 * window's user data at WM_NCCREATE. From then on each message goes through RouteMessage to
 * OnWndMsg, and to DefWindowProc when no handler takes it. WM_NCDESTROY undoes the binding.
 * Windows taken over with Attach keep their own window procedure and are not destroyed with the
 * object.
 */
#include "framework/wnd.h"

#include "framework/winapp.h"

namespace {

const wchar_t kDefaultClass[] = L"QsWnd";

ATOM RegisterDefaultClass(WNDPROC proc)
{
    // Registers once and reuses the atom, so proc counts only until that succeeds; after a failure
    // the atom is still 0 and the next call tries again.
    static ATOM atom = 0;
    if (!atom) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = proc;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
        wc.lpszClassName = kDefaultClass;
        atom = RegisterClassExW(&wc);
    }
    return atom;
}

}  // namespace

CWnd::~CWnd()
{
    if (m_bOwnsWindow && m_hWnd && ::IsWindow(m_hWnd)) {
        // Unhooks the object first: the messages sent during destruction then find no object in
        // WndProc and get default processing, instead of reaching one whose derived part is
        // already gone.
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
        ::DestroyWindow(m_hWnd);
    }
    SetHandle(nullptr);
}

BOOL CWnd::Attach(HWND hwnd)
{
    if (m_hWnd || !hwnd || !::IsWindow(hwnd))
        return FALSE;
    m_bOwnsWindow = FALSE;
    SetHandle(hwnd);
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hwnd = m_hWnd;
    m_bOwnsWindow = FALSE;
    SetHandle(nullptr);
    return hwnd;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                    HWND parent, UINT id)
{
    if (!className) {
        if (!RegisterDefaultClass(&CWnd::WndProc))
            return FALSE;
        className = kDefaultClass;
    }
    HWND hwnd = CreateWindowExW(exStyle, className, windowName, style, rect.left, rect.top,
                                rect.right - rect.left, rect.bottom - rect.top, parent,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), AfxGetInstanceHandle(), this);
    return hwnd != nullptr;
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    return ::DestroyWindow(m_hWnd);
}

BOOL CWnd::OnWndMsg(UINT, WPARAM, LPARAM, LRESULT*)
{
    return FALSE;
}

LRESULT CWnd::Default()
{
    return DefWindowProc(m_current.msg, m_current.wParam, m_current.lParam);
}

LRESULT CWnd::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProcW(m_hWnd, msg, wParam, lParam);
}

BOOL CWnd::RouteMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // A handler can cause further messages to arrive before it returns. Restoring the outer
    // message afterwards lets a later Default() in that handler still act on its own message.
    CurrentMessage saved = m_current;
    m_current = {msg, wParam, lParam};
    BOOL handled = FALSE;
    try {
        handled = OnWndMsg(msg, wParam, lParam, pResult);
    } catch (...) {
        // Nothing may unwind through the platform's window procedure.
        *pResult = 0;
        handled = TRUE;
    }
    m_current = saved;
    return handled;
}

LRESULT CALLBACK CWnd::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    CWnd* self = reinterpret_cast<CWnd*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<LPCREATESTRUCTW>(lParam);
        self = static_cast<CWnd*>(cs->lpCreateParams);
        if (self) {
            self->SetHandle(hwnd);
            self->m_bOwnsWindow = TRUE;
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
    }
    // Messages that arrive before WM_NCCREATE, such as WM_GETMINMAXINFO, have no object yet.
    if (!self)
        return ::DefWindowProcW(hwnd, msg, wParam, lParam);

    LRESULT result = 0;
    if (!self->RouteMessage(msg, wParam, lParam, &result))
        result = self->DefWindowProc(msg, wParam, lParam);

    // This is the last message a window gets. PostNcDestroy comes last because it may delete the
    // object; after it only the local result is used.
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->SetHandle(nullptr);
        self->m_bOwnsWindow = FALSE;
        CWinApp* app = AfxGetApp();
        if (app && app->m_pMainWnd == self) {
            // The main window is gone: the application has nothing left to do.
            app->SetMainWnd(nullptr);
            PostQuitMessage(0);
        }
        self->PostNcDestroy();
    }
    return result;
}
