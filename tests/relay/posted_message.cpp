/*
 * Looks in the calling thread's queue for one message of one window, sleeping between looks until
 * it is posted or the time runs out.
 */
#include "posted_message.h"

namespace relaytest {

bool WaitForPostedMessage(HWND hwnd, UINT msg, MSG* out, bool remove, DWORD timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!PeekMessageW(out, hwnd, msg, msg, remove ? PM_REMOVE : PM_NOREMOVE)) {
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline)
            return false;
        // A wake may be for another message, so the loop looks again.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_POSTMESSAGE);
    }
    return true;
}

}  // namespace relaytest
