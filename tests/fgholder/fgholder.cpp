// A plain application window that holds the foreground: it takes the
// foreground when it starts and whenever a test asks it to, so that a test
// can show a dialog of the monitor taking the foreground away from another
// program. Closing the window ends the program.
#include <windows.h>

#include "tools/driver/holder_protocol.h"

namespace {

// The holder takes the foreground the way an application the operator has
// just clicked would have it: plainly, and if that is refused, by joining
// the input of the thread that has it.
void TakeForeground(HWND hwnd)
{
    if (::IsIconic(hwnd))
        ::ShowWindow(hwnd, SW_RESTORE);
    ::SetForegroundWindow(hwnd);
    HWND current = ::GetForegroundWindow();
    if (current == hwnd)
        return;
    DWORD self = ::GetCurrentThreadId();
    DWORD other = current ? ::GetWindowThreadProcessId(current, nullptr) : 0;
    if (other && other != self && ::AttachThreadInput(self, other, TRUE)) {
        ::SetForegroundWindow(hwnd);
        ::AttachThreadInput(self, other, FALSE);
    }
}

LRESULT CALLBACK HolderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case QS_HOLDER_TAKE:
        TakeForeground(hwnd);
        return 0;
    case WM_DESTROY:
        ::PostQuitMessage(0);
        return 0;
    default:
        return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = HolderProc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = QS_HOLDER_CLASS;
    if (!::RegisterClassExW(&wc))
        return static_cast<int>(QS_HOLDER_NO_WINDOW | (::GetLastError() & 0xFFFF));
    HWND hwnd = ::CreateWindowExW(0, QS_HOLDER_CLASS, QS_HOLDER_CAPTION, WS_OVERLAPPEDWINDOW, 20, 20, 400, 200,
                                  nullptr, nullptr, instance, nullptr);
    if (!hwnd)
        return static_cast<int>(QS_HOLDER_NO_WINDOW | (::GetLastError() & 0xFFFF));
    ::ShowWindow(hwnd, SW_SHOWNORMAL);
    ::UpdateWindow(hwnd);
    TakeForeground(hwnd);

    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return 0;
}
