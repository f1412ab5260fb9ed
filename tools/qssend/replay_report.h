// qssend --replay: what it prints, as text for a person or as JSON for a
// machine. Plain C++.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/json_reader.h"
#include "tools/qssend/replay_trace.h"

namespace qssend {

struct ReplayCounts {
    size_t replayed = 0;   // sent again and answered
    size_t same = 0;       // of those, answered as recorded
    size_t different = 0;  // of those, answered otherwise
    size_t skipped = 0;    // lines not replayed: torn, or not known
    size_t pausesCut = 0;  // recorded pauses longer than the bound, cut to it
};

// One request replayed: its time in the trace, the command's name and code,
// the answer recorded, the answer now and the fields that differ (none:
// same). Text: one line of columns; JSON: one object, with the wait before
// it was sent and, when that is a recorded pause cut to the bound, the
// recorded one (cutFromMs; 0 when none was cut). Either ends with a line
// feed.
std::string ReplayLine(const TracedRequest& traced, int64_t waitMs, int64_t cutFromMs, const JsonValue& now,
                       const std::vector<std::string>& differing, bool json);

// "replayed N, same N, different N, skipped N" (and ", pauses cut N" when
// there were), or the same as a JSON object with every count; with a line
// feed.
std::string ReplaySummary(const ReplayCounts& counts, bool json);

}  // namespace qssend
