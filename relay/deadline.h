// Time limits of the sender side: a limit in milliseconds from now becomes
// a deadline on the tick count, and what is left of it is handed to each
// wait. INFINITE is no limit.
#pragma once

#include <windows.h>

#include <algorithm>

namespace relay {

constexpr ULONGLONG kNoDeadline = ~0ULL;

inline ULONGLONG DeadlineAfter(DWORD timeoutMs)
{
    return timeoutMs == INFINITE ? kNoDeadline : GetTickCount64() + timeoutMs;
}

// The milliseconds left until deadline: 0 once it has passed, INFINITE for
// no deadline.
inline DWORD Remaining(ULONGLONG deadline)
{
    if (deadline == kNoDeadline)
        return INFINITE;
    const ULONGLONG now = GetTickCount64();
    return now >= deadline ? 0 : static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, INFINITE - 1));
}

}  // namespace relay
