#include "framework/msgwait.h"

DWORD WaitHandlingSentMessages(DWORD nCount, const HANDLE* pHandles, DWORD dwMilliseconds)
{
    if (nCount == 0 || nCount >= MAXIMUM_WAIT_OBJECTS)
        return WAIT_FAILED;
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        DWORD timeout = INFINITE;
        if (dwMilliseconds != INFINITE) {
            const ULONGLONG elapsed = GetTickCount64() - start;
            timeout = elapsed >= dwMilliseconds ? 0 : static_cast<DWORD>(dwMilliseconds - elapsed);
        }
        const DWORD result = MsgWaitForMultipleObjectsEx(nCount, pHandles, timeout, QS_SENDMESSAGE, 0);
        if (result != WAIT_OBJECT_0 + nCount)
            return result;
        // Sends that keep coming do not stretch the time limit.
        if (timeout == 0)
            return WaitForMultipleObjects(nCount, pHandles, FALSE, 0);
        // Peeking delivers every message sent to this thread; it removes
        // nothing from the posted queue.
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}
