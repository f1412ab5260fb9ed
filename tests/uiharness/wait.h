// Waiting on a condition with a time limit. The condition is polled at short
// intervals; the wait ends as soon as it holds, or when the limit has passed.
#pragma once

#include <windows.h>

#include <chrono>
#include <cwchar>

namespace qsui {

// A time limit of the harness for this run: base milliseconds times the
// test's scale (QS_TEST_WAIT_SCALE, set by the test runner). The standard
// profile's Wine may run under CPU emulation, where everything takes several
// times longer. No wait of the harness expects its limit to pass, so a
// generous limit costs nothing when the program is well.
inline DWORD ScaledWait(DWORD baseMs)
{
    wchar_t text[16];
    const DWORD n = ::GetEnvironmentVariableW(L"QS_TEST_WAIT_SCALE", text, 16);
    const unsigned long scale = (n > 0 && n < 16) ? std::wcstoul(text, nullptr, 10) : 1;
    return baseMs * static_cast<DWORD>(scale >= 1 && scale <= 16 ? scale : 1);
}

// Time limits used across the harness, in milliseconds. Under load (the two
// profiles' suites run side by side on two cores) a window has been seen to
// take over 5 s to appear, hence the margins.
inline const DWORD kShortWaitMs = ScaledWait(5000);     // something that should happen at once
inline const DWORD kWindowWaitMs = ScaledWait(15000);   // a window appearing or changing state
inline const DWORD kProcessWaitMs = ScaledWait(30000);  // a process starting or ending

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
