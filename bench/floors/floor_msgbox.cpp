// The floor of a message box: a request for command 1 or 26 starts a thread
// that shows a MessageBox with the request's title, text and buttons and
// brings it to the front; its button is the answer. Every other request is
// answered at once. With QS_FLOOR_HOOK=1 in its environment the box's thread
// also has a call-window hook that only passes each call on, to show what
// such a hook costs a box.
#include <windows.h>

#include <cstring>

#include "base/handle.h"
#include "bench/floors/floor_pipe.h"

namespace {

HANDLE g_pipe = INVALID_HANDLE_VALUE;
LMREQUEST g_request;
bool g_hook = false;

LRESULT CALLBACK PassOn(int code, WPARAM wParam, LPARAM lParam)
{
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

DWORD WINAPI ShowBox(void*)
{
    LMRESPONSE answer = floors::Answer();
    {
        // The pass-through hook on this thread while the box is up, if asked for.
        const CHook hook(g_hook ? SetWindowsHookExW(WH_CALLWNDPROC, PassOn, nullptr, GetCurrentThreadId()) : nullptr);
        const LMPAYLOAD_MSGBOX& box = g_request.u.msgbox;
        wchar_t title[LM_TITLE_CHARS + 1] = {};
        wchar_t text[LM_TEXT_CHARS + 1] = {};
        std::memcpy(title, box.szTitle, sizeof box.szTitle);
        std::memcpy(text, box.szText, sizeof box.szText);
        answer.u.answer.nAnswer = MessageBoxW(nullptr, text, title, box.uType | MB_SETFOREGROUND);
    }
    DWORD put = 0;
    WriteFile(g_pipe, &answer, sizeof answer, &put, nullptr);
    return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    wchar_t hook[4] = {};
    g_hook = GetEnvironmentVariableW(L"QS_FLOOR_HOOK", hook, 4) == 1 && hook[0] == L'1';
    const std::wstring path = floors::PipePathOfCommandLine();
    const CHandle pipe(path.empty() ? INVALID_HANDLE_VALUE : floors::CreateFloorPipe(path, false));
    if (!pipe)
        return 1;
    g_pipe = pipe.Get();
    const LMRESPONSE answer = floors::Answer();
    const bool served = floors::ServeClients(g_pipe, [&](const BYTE* frame, DWORD got) {
        const int32_t command = floors::CommandOf(frame, got);
        if (command != LMCMD_MSGBOX && command != LMCMD_MSGBOXFOREGROUND) {
            DWORD put = 0;
            return WriteFile(g_pipe, &answer, sizeof answer, &put, nullptr) != FALSE;
        }
        std::memset(&g_request, 0, sizeof g_request);
        std::memcpy(&g_request, frame, got < sizeof g_request ? got : sizeof g_request);
        // The pipe is read again only once the box has been answered.
        const CHandle thread(CreateThread(nullptr, 0, ShowBox, nullptr, 0, nullptr));
        if (!thread)
            return false;
        WaitForSingleObject(thread.Get(), INFINITE);
        return true;
    });
    return served ? 0 : 1;
}
