// A window object bound to one platform window, with message routing to
// handlers declared in a message map (see msgmap.h).
#pragma once

#include <windows.h>

#include <atomic>

class CWnd {
public:
    CWnd() = default;
    // Destroys the window only when this object created it (CreateEx); a
    // window that was attached is left to whoever owns it.
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // Creates a window of className, or of the framework's default window
    // class when className is null. Returns TRUE when the window exists.
    BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                  HWND parent, UINT id);
    BOOL DestroyWindow();

    // Binds the object to a window it does not own (a dialog's control, the
    // foreground window). FALSE when the object already holds a window or
    // hwnd is not a window.
    BOOL Attach(HWND hwnd);
    // Lets go of the window without destroying it; returns it.
    HWND Detach();

    // The window handle. Safe to call from any thread: the handle is
    // published atomically by the thread that runs the window.
    HWND GetSafeHwnd() const { return m_hWnd.load(std::memory_order_acquire); }

    LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageW(m_hWnd, msg, wParam, lParam);
    }
    BOOL PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::PostMessageW(m_hWnd, msg, wParam, lParam);
    }

    // Thin wrappers over the platform's window operations.
    BOOL SetWindowText(LPCWSTR text) { return ::SetWindowTextW(m_hWnd, text); }
    void GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
    void ScreenToClient(LPRECT rect) const { ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(rect), 2); }
    BOOL MoveWindow(const RECT& rect, BOOL repaint = TRUE)
    {
        return ::MoveWindow(m_hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
    }
    BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    HWND SetFocus() { return ::SetFocus(m_hWnd); }
    HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }
    HMENU GetSystemMenu(BOOL revert) const { return ::GetSystemMenu(m_hWnd, revert); }

    // The window handle, published by the thread that runs the window (its
    // reads convert it to HWND).
    std::atomic<HWND> m_hWnd{nullptr};

protected:
    // The message map: returns TRUE when a handler took the message and put
    // its result in *pResult. Derived classes declare theirs with the macros
    // of msgmap.h; the base takes nothing.
    virtual BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Default processing of the message being handled.
    LRESULT Default();
    virtual LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    // Called after the window is gone; the object may go too.
    virtual void PostNcDestroy() {}

    // The message being handled, for Default().
    struct CurrentMessage {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    };
    CurrentMessage m_current{};

    // Runs the message map for one message, keeping track of the current
    // message; shared with the dialog procedure.
    BOOL RouteMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

    // Sets m_hWnd so that GetSafeHwnd on other threads sees it whole; only
    // the thread that runs the window calls this.
    void SetHandle(HWND hwnd) { m_hWnd.store(hwnd, std::memory_order_release); }

private:
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    // TRUE while m_hWnd is a window that CreateEx made for this object.
    BOOL m_bOwnsWindow = FALSE;
};
