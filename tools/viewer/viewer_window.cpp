/*
 * Runs a message-only window that logs and answers the messages reaching it, and sends its own to
 * a target window. WndProc finds the object through the window's user data and passes each message
 * to OnMessage, where control messages lead to the reporting methods and those to Deliver. Create
 * must succeed before Handover, which sends out the window's handle.
 */
#include "viewer_window.h"

#include <cwchar>

#include "protocol/lmproto.h"
#include "viewer_control.h"

namespace {

const wchar_t kViewerClass[] = QSV_WINDOW_CLASS;

}  // namespace

std::wstring FormatHandle(const void* handle)
{
    wchar_t text[32];
    swprintf(text, 32, L"0x%016llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(handle)));
    return text;
}

CViewerWindow::CViewerWindow(CViewerLog& log, HWND target, const CViewerScript& script)
    : m_log(log),
      m_hTarget(target),
      m_replyParams(script.replyParams),
      m_replySignal(script.replySignal),
      m_hangAfter(script.hangAfter)
{
}

CViewerWindow::~CViewerWindow()
{
    if (m_hWnd && IsWindow(m_hWnd)) {
        // Cuts the link first, so the messages DestroyWindow sends go to DefWindowProcW and not to
        // an object being destroyed.
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hWnd);
    }
}

BOOL CViewerWindow::Create(HINSTANCE instance)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &CViewerWindow::WndProc;
    wc.hInstance = instance;
    wc.lpszClassName = kViewerClass;
    if (!RegisterClassExW(&wc))
        return FALSE;
    m_hWnd = CreateWindowExW(0, kViewerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this);
    return m_hWnd != nullptr;
}

// Gives the receiver's answer when sent, but only whether the message was queued when posted.
LRESULT CViewerWindow::Deliver(UINT msg, WPARAM wParam, bool send)
{
    if (send)
        return SendMessageW(m_hTarget, msg, wParam, 0);
    return PostMessageW(m_hTarget, msg, wParam, 0);
}

void CViewerWindow::Handover(bool send)
{
    // Logged before delivery: a send blocks until the target answers, and messages the target
    // sends back meanwhile are logged between this line and the "handed" one.
    m_log.Write(QSV_LOG_HANDOVER, send ? L"send" : L"post");
    Deliver(WM_LM_VIEWERWINDOW, reinterpret_cast<WPARAM>(m_hWnd), send);
    if (send)
        m_log.Write(QSV_LOG_HANDED);
}

void CViewerWindow::ReportStatus(WPARAM value, bool send)
{
    m_log.Write(QSV_LOG_STATUS, std::to_wstring(static_cast<unsigned long long>(value)));
    Deliver(WM_LM_VIEWERSTATUS, value, send);
}

void CViewerWindow::ReportClosed(bool send)
{
    m_log.Write(QSV_LOG_CLOSED);
    Deliver(WM_LM_VIEWERCLOSED, 0, send);
}

LRESULT CViewerWindow::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_LM_VIEWERPARAMS:
    case WM_LM_VIEWERSIGNAL: {
        LRESULT reply = msg == WM_LM_VIEWERPARAMS ? m_replyParams : m_replySignal;
        wchar_t text[96];
        swprintf(text, 96, L"%u %llu %lld %lld", msg, static_cast<unsigned long long>(wParam),
                 static_cast<long long>(lParam), static_cast<long long>(reply));
        m_log.Write(QSV_LOG_RECV, text);
        // Both messages share one count: with m_hangAfter 2, the first is answered and the second,
        // of either kind, is logged but never returns.
        if (m_hangAfter != 0 && ++m_received >= m_hangAfter) {
            // Hung: the sender waits until this process is ended.
            for (;;)
                Sleep(INFINITE);
        }
        return reply;
    }
    case QSV_HANDOVER:
        Handover(wParam == QSV_SEND);
        return 1;
    case QSV_REPORTSTATUS:
        ReportStatus(wParam, lParam == QSV_SEND);
        return 1;
    case QSV_REPORTCLOSED:
        ReportClosed(lParam == QSV_SEND);
        return 1;
    case QSV_SETREPLY:
        if (wParam == WM_LM_VIEWERPARAMS)
            m_replyParams = lParam;
        else if (wParam == WM_LM_VIEWERSIGNAL)
            m_replySignal = lParam;
        return 1;
    case QSV_EXIT:
        // Only ends the message loop; the destructor destroys the window later.
        PostQuitMessage(0);
        return 1;
    default:
        return DefWindowProcW(m_hWnd, msg, wParam, lParam);
    }
}

LRESULT CALLBACK CViewerWindow::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<CViewerWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // The object arrives as the last argument of CreateWindowExW. Messages before this one find no
    // object and get default handling.
    if (msg == WM_NCCREATE) {
        self = static_cast<CViewerWindow*>(reinterpret_cast<LPCREATESTRUCTW>(lParam)->lpCreateParams);
        self->m_hWnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    if (!self)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    // Logging builds strings and may throw, and an exception must not leave a window procedure.
    try {
        return self->OnMessage(msg, wParam, lParam);
    } catch (...) {
        return 0;
    }
}
