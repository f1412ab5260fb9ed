// Waiting, with a time limit, for a message posted to a window of the
// calling thread.
#pragma once

#include <windows.h>

namespace relaytest {

// Waits until a message msg for hwnd stands in this thread's queue; copies
// it into *out and removes it when remove is true. False on time-out.
bool WaitForPostedMessage(HWND hwnd, UINT msg, MSG* out, bool remove, DWORD timeoutMs = 10000);

}  // namespace relaytest
