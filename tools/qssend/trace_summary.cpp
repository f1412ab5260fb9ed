/*
 * Sums up trace files as a table of latencies per command. TraceSummary splits each file into
 * lines, has ReadTraceLine take three numbers from each, and collects the durations under the
 * command code across all files. Once everything is read, it sorts each command's durations and
 * formats its row. Lines that cannot be read are only counted.
 */
#include "tools/qssend/trace_summary.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "support/json_reader.h"
#include "tools/qssend/commands.h"
#include "tools/qssend/trace_lines.h"

namespace qssend {

namespace {

std::string Milliseconds(int64_t microseconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(microseconds) / 1000.0);
    return text;
}

// The value at rank ceil(p/100 * n) of the sorted values (nearest rank).
int64_t Percentile(const std::vector<int64_t>& sorted, unsigned p)
{
    // Adding 99 before dividing rounds up in whole numbers: for 4 values and p = 50, 299 / 100
    // gives rank 2, the second smallest. The caller must pass at least one value.
    const size_t rank = (sorted.size() * p + 99) / 100;
    return sorted[rank == 0 ? 0 : rank - 1];
}

}  // namespace

bool ReadTraceLine(const std::string& line, TraceEntry* entry)
{
    JsonValue value;
    if (!ParseJson(line, &value) || value.kind != JsonValue::Kind::Object)
        return false;
    const JsonValue* response = value.Find("response");
    const JsonValue* us = value.Find("us");
    if (!response || !us || !us->isInteger || us->integer < 0)
        return false;
    TraceEntry read;
    if (!JsonInt32(value.Find("cmd"), &read.command) || !JsonInt32(response->Find("nResult"), &read.nResult))
        return false;
    read.microseconds = us->integer;
    *entry = read;
    return true;
}

std::string TraceSummary(const std::vector<std::string>& contents)
{
    struct Row {
        size_t failed = 0;  // answered with nResult 0
        std::vector<int64_t> microseconds;
    };
    // The map keeps the codes in ascending order, which is also the order of the printed rows.
    std::map<int32_t, Row> rows;
    size_t lines = 0;
    size_t skipped = 0;
    for (const std::string& text : contents) {
        for (const TraceLine& line : TraceLines(text)) {
            ++lines;
            TraceEntry entry;
            if (!ReadTraceLine(line.text, &entry)) {
                ++skipped;
                continue;
            }
            // A row comes into being only with its first duration, so none is empty when front,
            // back and Percentile read it below.
            Row& row = rows[entry.command];
            row.microseconds.push_back(entry.microseconds);
            if (entry.nResult == 0)
                ++row.failed;
        }
    }

    std::string table = "command             code  count  nResult 0    min ms  median ms    p99 ms    max ms\n";
    for (auto& [code, row] : rows) {
        // Percentile needs sorted values, and the minimum and maximum are then simply the first
        // and last.
        std::sort(row.microseconds.begin(), row.microseconds.end());
        char text[200];
        // The strings from Milliseconds are temporaries that live until this whole statement ends,
        // so their c_str() pointers hold during the call.
        std::snprintf(text, sizeof text, "%-18s %5d  %5zu  %9zu  %8s  %9s  %8s  %8s\n", CommandName(code),
                      static_cast<int>(code), row.microseconds.size(), row.failed,
                      Milliseconds(row.microseconds.front()).c_str(), Milliseconds(Percentile(row.microseconds, 50)).c_str(),
                      Milliseconds(Percentile(row.microseconds, 99)).c_str(),
                      Milliseconds(row.microseconds.back()).c_str());
        table += text;
    }
    table += std::to_string(lines) + " lines read, " + std::to_string(skipped) + " not understood\n";
    return table;
}

}  // namespace qssend
