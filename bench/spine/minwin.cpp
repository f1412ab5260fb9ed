// Creates a window and exits: the reference for process start-up.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = instance;
    wc.lpszClassName = L"BenchMinWin";
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(0, wc.lpszClassName, nullptr, WS_CHILD, 0, 0, 0, 0, GetDesktopWindow(), nullptr,
                                instance, nullptr);
    DestroyWindow(hwnd);
    return hwnd ? 0 : 1;
}
