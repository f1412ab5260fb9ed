// Waiting on a condition with a time limit. The condition is polled at short
// intervals; the wait ends as soon as it holds, or when the limit has passed.
#pragma once

#include <windows.h>

#include <chrono>

namespace qsui {

// The waits' scale: the build sets it to the profile's (QS_WAIT_SCALE), as
// the standard profile's Wine may run under CPU emulation, where everything
// takes several times longer. No wait here expects its limit to pass, so a
// generous limit costs nothing when the program is well.
#ifndef QS_WAIT_SCALE
#define QS_WAIT_SCALE 1
#endif
constexpr DWORD kWaitScale = QS_WAIT_SCALE;

// Time limits used across the harness, in milliseconds. Under load (the two
// profiles' suites run side by side on two cores) a window has been seen to
// take over 5 s to appear, hence the margins.
constexpr DWORD kShortWaitMs = 5000 * kWaitScale;     // something that should happen at once
constexpr DWORD kWindowWaitMs = 15000 * kWaitScale;   // a window appearing or changing state
constexpr DWORD kProcessWaitMs = 30000 * kWaitScale;  // a process starting or ending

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
