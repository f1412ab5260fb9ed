// The floor of a round trip delivered through a window, and of start-up:
// the main thread makes a window and the pipe server; an I/O thread reads
// each frame and posts it to the window; the window's thread writes the
// answer. Nothing else.
#include <windows.h>

#include "base/handle.h"
#include "bench/floors/floor_pipe.h"
#include "relay/startlog.h"

namespace {

constexpr UINT kFrameMessage = WM_APP + 1;

HANDLE g_pipe = INVALID_HANDLE_VALUE;
HANDLE g_writeEvent = nullptr;
// The relay's start marks, for the bench's start-up breakdown.
relay::CStartLog g_start;

// Waits for an overlapped operation started on the pipe.
bool Complete(BOOL issued, OVERLAPPED& ov, DWORD* bytes)
{
    if (!issued && GetLastError() != ERROR_IO_PENDING)
        return false;
    return GetOverlappedResult(g_pipe, &ov, bytes, TRUE) != FALSE;
}

DWORD WINAPI ReadFrames(void* param)
{
    const HWND hwnd = static_cast<HWND>(param);
    static BYTE frame[LM_FRAME_MAX];
    const CHandle readEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!readEvent)
        return 1;
    const HANDLE event = readEvent.Get();
    for (;;) {
        OVERLAPPED ov{};
        ov.hEvent = event;
        DWORD bytes = 0;
        if (!Complete(ConnectNamedPipe(g_pipe, &ov), ov, &bytes) && GetLastError() != ERROR_PIPE_CONNECTED)
            return 1;
        for (;;) {
            ov = OVERLAPPED{};
            ov.hEvent = event;
            if (!Complete(ReadFile(g_pipe, frame, sizeof frame, nullptr, &ov), ov, &bytes))
                break;
            g_start.Stamp(relay::StartMark::FirstRead);
            PostMessageW(hwnd, kFrameMessage, floors::CommandOf(frame, bytes), 0);
        }
        DisconnectNamedPipe(g_pipe);
    }
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != kFrameMessage)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    static const LMRESPONSE answer = floors::Answer();
    OVERLAPPED ov{};
    ov.hEvent = g_writeEvent;
    DWORD put = 0;
    Complete(WriteFile(g_pipe, &answer, sizeof answer, nullptr, &ov), ov, &put);
    g_start.Stamp(relay::StartMark::FirstWritten);
    if (static_cast<int32_t>(wParam) == LMCMD_SHUTDOWN)
        PostQuitMessage(0);
    return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    g_start.Open();
    WNDCLASSW wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = L"QsBenchFloorWindow";
    if (!RegisterClassW(&wc))
        return 1;
    HWND hwnd = CreateWindowExW(0, wc.lpszClassName, nullptr, WS_CHILD, 0, 0, 0, 0, GetDesktopWindow(), nullptr,
                                instance, nullptr);
    g_start.Stamp(relay::StartMark::WindowSet);
    g_start.Stamp(relay::StartMark::Opening);
    const std::wstring path = floors::PipePathOfCommandLine();
    const CHandle pipe(path.empty() ? INVALID_HANDLE_VALUE : floors::CreateFloorPipe(path, true));
    const CHandle writeEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    g_pipe = pipe.Get();
    g_writeEvent = writeEvent.Get();
    if (!hwnd || !pipe || !writeEvent)
        return 1;
    // The reader runs until the process ends.
    const CHandle reader(CreateThread(nullptr, 0, ReadFrames, hwnd, 0, nullptr));
    if (!reader)
        return 1;
    g_start.Stamp(relay::StartMark::Made);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    FlushFileBuffers(g_pipe);
    g_start.Save();
    return 0;
}
