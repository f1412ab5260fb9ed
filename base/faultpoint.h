// Fault points: places where a test build of the monitor can be made to fail
// or to wait, so that tests reach paths that a healthy Windows seldom takes
// (a thread that starts late, a thread that cannot start, a branch that
// throws). Every point is off in the product: its value is 0 and nothing
// ever sets it, so a point costs one load of a global.
//
// The test build qsmon_faults.exe (tests/faults/) arms points from its
// environment before the first request; in-process tests arm them directly.
//
//   if (const unsigned ms = FaultValue(FaultPoint::NoticeStartHold))
//       Sleep(ms);
//   if (ConsumeFault(FaultPoint::ThreadStartFails))
//       return nullptr;   // as if the thread could not be created
#pragma once

enum class FaultPoint : unsigned {
    NoticeStartHold,         // a notice thread waits this many ms before it makes its dialog
    ThreadStartFails,        // this many dialog or notice thread starts fail
    BranchThrows,            // the branch of this command throws (a command code; 0 is off)
    UserNameUnreadable,      // 1: the session's user name cannot be read; 2: nor the process user's
    ForegroundForcingFails,  // forcing a window to the foreground fails
    NoticeHandOverNoMemory,  // this many notice starts find no memory to hand their dialog to the thread
    TraceWriteShort,         // this many trace lines are written only in part, as on a full disk
    Count
};

// The value armed for the point, 0 when it is off.
unsigned FaultValue(FaultPoint point) noexcept;

// For points that count: true, and one fewer left, when the point is armed.
bool ConsumeFault(FaultPoint point) noexcept;

// Arms a point (0 disarms it). Only test builds and tests call this.
void ArmFaultForTesting(FaultPoint point, unsigned value) noexcept;

// The point's name as QSMON_FAULTS spells it, nullptr past the last point.
const char* FaultPointName(FaultPoint point) noexcept;
