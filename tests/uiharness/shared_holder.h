// The foreground holder that the cases of one test program share. The
// holder is the other program whose window the monitor's dialogs must come
// in front of, not what is under test; one for the whole program spares a
// process start per case, which under the emulated 32-bit Wine costs more
// than many cases do. Each case gets it as a fresh one would be: running,
// its window shown where it started, not minimised, enabled, not topmost,
// and owning no window. One that a case closed, ended or left changed is
// started anew. A case of any other
// test suite has the screen to itself, as it would without a holder: the
// holder is ended before it starts, and after the program's last case.
#pragma once

#include "tools/driver/foreground_holder.h"
#include "tools/driver/outcome.h"

namespace qsui {

// The holder of this program; it is ended after the program's last case.
ForegroundHolder& SharedHolder();

// Tells that the test suite now starting runs its cases with the shared
// holder (called from the suite's SetUpTestSuite).
void UseSharedHolderInThisSuite();

// Makes the shared holder ready for a new case: started when it does not
// run, started anew when a case left it changed. Giving it the foreground
// is left to the caller, which may start other programs first.
Outcome ReadySharedHolder();

}  // namespace qsui
