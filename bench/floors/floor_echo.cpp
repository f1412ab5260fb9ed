// The floor of a round trip: a bare message-mode pipe echo in a process of
// its own. One thread reads each frame and writes the 1036-byte answer.
#include <windows.h>

#include "base/handle.h"
#include "bench/floors/floor_pipe.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    const std::wstring path = floors::PipePathOfCommandLine();
    const CHandle pipe(path.empty() ? INVALID_HANDLE_VALUE : floors::CreateFloorPipe(path, false));
    if (!pipe)
        return 1;
    const LMRESPONSE answer = floors::Answer();
    const bool served = floors::ServeClients(pipe.Get(), [&](const BYTE*, DWORD) {
        DWORD put = 0;
        return WriteFile(pipe.Get(), &answer, sizeof answer, &put, nullptr) != FALSE;
    });
    return served ? 0 : 1;
}
