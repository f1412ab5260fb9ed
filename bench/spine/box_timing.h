// The time the operator waits for a message box: from sending a command 1
// (or 26) request to its box being visible and in the foreground, taken
// from another program that held the foreground.
#pragma once

#include <cstdint>
#include <optional>

#include "tools/driver/foreground_holder.h"
#include "tools/driver/qsmon_process.h"

namespace bench {

struct BoxTiming {
    double createdMs;     // the box window exists
    double foregroundMs;  // it is visible and in the foreground
};

// One request to server (the monitor or a floor started the same way):
// the holder in front, send, poll (1 ms) until the box is visible and in the
// foreground, then press OK and collect the reply. Nothing when a step
// failed (said on stderr).
std::optional<BoxTiming> TimeOneBox(qsui::QsmonProcess& server, qsui::ForegroundHolder& holder, int32_t command,
                                    int run);

}  // namespace bench
