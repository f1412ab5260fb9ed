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
};

// One request replayed: its time in the trace, the command's name and code,
// the answer recorded, the answer now and the fields that differ (none:
// same). Text: one line of columns; JSON: one object, with the wait before
// it was sent. Either ends with a line feed.
std::string ReplayLine(const TracedRequest& traced, int64_t waitMs, const JsonValue& now,
                       const std::vector<std::string>& differing, bool json);

// "replayed N, same N, different N, skipped N", or the same as a JSON
// object; with a line feed.
std::string ReplaySummary(const ReplayCounts& counts, bool json);

}  // namespace qssend
