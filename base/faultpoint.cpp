/*
 * Keeps one interlocked word per fault point, so threads can arm, read or use one up without a
 * lock; a point out of range reads as off and cannot be armed.
 */
#include "base/faultpoint.h"

#include <windows.h>

namespace {

constexpr unsigned kPoints = static_cast<unsigned>(FaultPoint::Count);

// Plain words read and changed with interlocked operations: zero-initialised
// before any constructor runs, so a point may be read from anywhere.
volatile LONG g_values[kPoints];

// In the order of the enum, since the point's number is the index.
constexpr const char* kNames[kPoints] = {
    "NoticeStartHold",
    "ThreadStartFails",
    "BranchThrows",
    "UserNameUnreadable",
    "ForegroundForcingFails",
    "NoticeHandOverNoMemory",
    "TraceWriteShort",
};

unsigned Index(FaultPoint point) { return static_cast<unsigned>(point); }

} // namespace

unsigned FaultValue(FaultPoint point) noexcept
{
    const unsigned i = Index(point);
    // Swapping 0 for 0 changes nothing and gives an atomic read.
    return i < kPoints ? static_cast<unsigned>(InterlockedCompareExchange(&g_values[i], 0, 0)) : 0;
}

bool ConsumeFault(FaultPoint point) noexcept
{
    const unsigned i = Index(point);
    if (i >= kPoints)
        return false;
    for (;;) {
        const LONG left = InterlockedCompareExchange(&g_values[i], 0, 0);
        if (left <= 0)
            return false;
        // Succeeds only if the count is unchanged since it was read: with 1 left and two callers,
        // one gets true, the other loops, reads 0 and gets false.
        if (InterlockedCompareExchange(&g_values[i], left - 1, left) == left)
            return true;
    }
}

void ArmFault(FaultPoint point, unsigned value) noexcept
{
    const unsigned i = Index(point);
    if (i < kPoints)
        InterlockedExchange(&g_values[i], static_cast<LONG>(value));
}

const char* FaultPointName(FaultPoint point) noexcept
{
    const unsigned i = Index(point);
    return i < kPoints ? kNames[i] : nullptr;
}
