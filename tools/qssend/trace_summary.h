// qssend --trace-summary: reads the lines of the monitor's traffic trace and
// tells, per command, how many requests there were, how many were answered
// with nResult 0, and how long they took. Plain C++: the lines are read with
// the JSON reader of support/json_reader.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qssend {

// What --trace-summary takes from one trace line.
struct TraceEntry {
    int32_t command = 0;
    int32_t nResult = 0;
    int64_t microseconds = 0;
};

// Reads one line of the trace; false for a line that is not one (torn,
// not JSON, or without the command, the answer's nResult or the duration).
bool ReadTraceLine(const std::string& line, TraceEntry* entry);

// The table printed for the contents of one or more trace files: a row per
// command code seen, with the count, the answers with nResult 0 and the
// latencies (min, median, p99, max) in milliseconds; then how many lines
// were read and how many of them were not understood.
std::string TraceSummary(const std::vector<std::string>& contents);

}  // namespace qssend
