#include "base/faultpoint.h"

#include <atomic>

namespace {

constexpr unsigned kPoints = static_cast<unsigned>(FaultPoint::Count);

// Zero-initialised before any constructor runs, so a point may be read from
// anywhere.
std::atomic<unsigned> g_values[kPoints];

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
    return i < kPoints ? g_values[i].load() : 0;
}

bool ConsumeFault(FaultPoint point) noexcept
{
    const unsigned i = Index(point);
    if (i >= kPoints)
        return false;
    unsigned left = g_values[i].load();
    while (left > 0) {
        if (g_values[i].compare_exchange_weak(left, left - 1))
            return true;
    }
    return false;
}

void ArmFaultForTesting(FaultPoint point, unsigned value) noexcept
{
    const unsigned i = Index(point);
    if (i < kPoints)
        g_values[i].store(value);
}

const char* FaultPointName(FaultPoint point) noexcept
{
    const unsigned i = Index(point);
    return i < kPoints ? kNames[i] : nullptr;
}
