// Waiting on a condition with a time limit. The condition is polled at short
// intervals; the wait ends as soon as it holds, or when the limit has passed.
#pragma once

#include <windows.h>

#include <chrono>

namespace qsui {

// Time limits used across the harness, in milliseconds.
constexpr DWORD kShortWaitMs = 2000;    // something that should happen at once
constexpr DWORD kWindowWaitMs = 5000;   // a window appearing or changing state
constexpr DWORD kProcessWaitMs = 15000; // a process starting or ending

// Returns true as soon as pred() is true; false when timeoutMs passed first.
// pred() is evaluated once more after the limit, so a condition that became
// true during the last interval is not missed.
template <class Pred>
bool WaitFor(Pred pred, DWORD timeoutMs, DWORD intervalMs = 5)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (pred())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return pred();
        ::Sleep(intervalMs);
    }
}

}  // namespace qsui
