#include "tools/qssend/trace_summary.h"

#include <algorithm>
#include <cstdio>

#include "protocol/lmcommands.h"
#include "support/json.h"
#include "support/json_reader.h"
#include "tools/qssend/commands.h"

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

void CTraceSummary::Add(const std::string& line)
{
    ++m_lines;
    TraceEntry entry;
    if (!ReadTraceLine(line, &entry)) {
        ++m_skipped;
        return;
    }
    Row& row = m_rows[entry.command];
    row.microseconds.push_back(entry.microseconds);
    if (entry.nResult == 0)
        ++row.failed;
}

void CTraceSummary::Sort()
{
    for (auto& entry : m_rows)
        std::sort(entry.second.microseconds.begin(), entry.second.microseconds.end());
}

std::string CTraceSummary::Table()
{
    Sort();
    std::string table = "command             code  count  nResult 0    min ms  median ms    p99 ms    max ms\n";
    for (const auto& [code, row] : m_rows) {
        const std::vector<int64_t>& us = row.microseconds;
        char text[200];
        std::snprintf(text, sizeof text, "%-18s %5d  %5zu  %9zu  %8s  %9s  %8s  %8s\n", CommandName(code),
                      static_cast<int>(code), us.size(), row.failed, Milliseconds(us.front()).c_str(),
                      Milliseconds(Percentile(us, 50)).c_str(), Milliseconds(Percentile(us, 99)).c_str(),
                      Milliseconds(us.back()).c_str());
        table += text;
    }
    table += std::to_string(m_lines) + " lines read, " + std::to_string(m_skipped) + " not understood\n";
    return table;
}

std::string CTraceSummary::Json()
{
    Sort();
    std::string json;
    for (const auto& [code, row] : m_rows) {
        const std::vector<int64_t>& us = row.microseconds;
        const CommandInfo* command = FindCommand(code);
        std::string line = "{";
        AppendJsonMember(line, "cmd", code);
        line += ",\"name\":" + (command ? "\"" + std::string(command->name) + "\"" : std::string("null"));
        AppendJsonMember(line, "count", static_cast<int64_t>(us.size()));
        AppendJsonMember(line, "nresult0", static_cast<int64_t>(row.failed));
        AppendJsonMember(line, "min_us", us.front());
        AppendJsonMember(line, "median_us", Percentile(us, 50));
        AppendJsonMember(line, "p99_us", Percentile(us, 99));
        AppendJsonMember(line, "max_us", us.back());
        json += line + "}\n";
    }
    std::string totals = "{";
    AppendJsonMember(totals, "lines", static_cast<int64_t>(m_lines));
    AppendJsonMember(totals, "not_understood", static_cast<int64_t>(m_skipped));
    return json + totals + "}\n";
}

}  // namespace qssend
