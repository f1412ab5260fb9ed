// qssend --trace-summary: reads the lines of the monitor's traffic trace and
// tells, per command, how many requests there were, how many were answered
// with nResult 0, and how long they took. Plain C++: the lines are read with
// the JSON reader of support/json_reader.h. Its memory grows by 8 bytes per
// request (the durations kept for the percentiles), not with the lines'
// length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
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

class CTraceSummary {
public:
    // One line of the trace: counted, and taken when it is understood.
    void Add(const std::string& line);
    // A line that is not read at all (longer than any trace line).
    void AddUnread() { ++m_lines, ++m_skipped; }

    size_t Lines() const { return m_lines; }
    size_t Understood() const { return m_lines - m_skipped; }

    // The table printed: a row per command code seen, with the count, the
    // answers with nResult 0 and the latencies (min, median, p99, max,
    // nearest rank) in milliseconds; then how many lines were read and how
    // many of them were not understood. As JSON: an object per row (the
    // latencies in microseconds), then {"lines":N,"not_understood":N}; one a
    // line.
    std::string Table();
    std::string Json();

private:
    struct Row {
        size_t failed = 0;  // answered with nResult 0
        std::vector<int64_t> microseconds;
    };
    void Sort();

    std::map<int32_t, Row> m_rows;
    size_t m_lines = 0;
    size_t m_skipped = 0;
};

}  // namespace qssend
