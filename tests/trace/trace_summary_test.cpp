// qssend's reading of trace lines and the summary it prints of a small fixed
// trace in two files: unknown and torn lines are counted and left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tools/qssend/trace_lines.h"
#include "tools/qssend/trace_summary.h"

namespace {

using qssend::CTraceLineReader;
using qssend::CTraceSummary;
using qssend::ReadTraceLine;
using qssend::TraceEntry;
using qssend::TraceLine;

// The last three fields count only when read is true; the zeros in the refused rows are never
// compared.
struct LineCase {
    const char* line;
    bool read;
    int32_t command;
    int32_t nResult;
    int64_t microseconds;
};

TEST(TraceSummary, TakesCommandAnswerAndDurationOfATraceLine)
{
    // The first two rows are read: members not asked for are passed over, and a negative command
    // and a duration of 0 are valid. The others each break one rule: no "us", no nResult, a
    // command given as a string, a negative duration, a fraction, a command of 2^32 that does not
    // fit int32_t, an array around the object, and a missing last brace.
    const LineCase cases[] = {
        {R"({"time":"2026-12-17T07:02:49.123Z","cmd":4,"request":{},"response":{"nResult":1,"szQueryComputer":"PC","szQueryUser":"me"},"us":812})",
         true, 4, 1, 812},
        {R"({"cmd":-7,"response":{"nResult":0},"us":0,"extra":[1,2]})", true, -7, 0, 0},
        {R"({"cmd":8,"response":{"nResult":1}})", false, 0, 0, 0},
        {R"({"cmd":8,"response":{},"us":5})", false, 0, 0, 0},
        {R"({"cmd":"8","response":{"nResult":1},"us":5})", false, 0, 0, 0},
        {R"({"cmd":8,"response":{"nResult":1},"us":-5})", false, 0, 0, 0},
        {R"({"cmd":8,"response":{"nResult":1},"us":1.5})", false, 0, 0, 0},
        {R"({"cmd":4294967296,"response":{"nResult":1},"us":5})", false, 0, 0, 0},
        {R"([{"cmd":8,"response":{"nResult":1},"us":5}])", false, 0, 0, 0},
        {R"({"cmd":8,"response":{"nResult":1},"us":5)", false, 0, 0, 0},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        TraceEntry entry;
        // An assertion rather than an expectation, so that the fields of an entry that was not
        // filled are never compared.
        ASSERT_EQ(ReadTraceLine(c.line, &entry), c.read);
        if (!c.read)
            continue;
        EXPECT_EQ(entry.command, c.command);
        EXPECT_EQ(entry.nResult, c.nResult);
        EXPECT_EQ(entry.microseconds, c.microseconds);
    }
}

// The title holds an escaped "us":1 that stands before the real member, so a reader that took a
// name inside a string for a member would get the wrong duration.
std::string Line(int command, int nResult, int microseconds)
{
    return "{\"time\":\"2026-12-17T07:02:49.123Z\",\"cmd\":" + std::to_string(command) +
           ",\"request\":{\"szTitle\":\"\\\"us\\\":1\"},\"response\":{\"nResult\":" + std::to_string(nResult) +
           "},\"us\":" + std::to_string(microseconds) + "}\n";
}

// The files' lines summed up as qssend reads them: in small pieces, so that
// lines cross the pieces' ends.
CTraceSummary Summed(const std::vector<std::string>& files)
{
    // One summary takes all the files, but each file gets a reader of its own, so a torn end is
    // not joined to the start of the next file.
    CTraceSummary summary;
    for (const std::string& text : files) {
        size_t at = 0;
        CTraceLineReader lines(
            [&](char* buffer, size_t size, size_t* read) {
                *read = std::min(size, text.size() - at);
                // At the end of the text *read is 0 and the callback still returns true, which
                // tells the reader of an end and not of a failed read.
                std::memcpy(buffer, text.data() + at, *read);
                at += *read;
                return true;
            },
            7);
        TraceLine line;
        while (lines.Next(&line))
            summary.Add(line.text);
    }
    return summary;
}

TEST(TraceSummary, PrintsCountsAndLatenciesPerCommand)
{
    // The older file, then the current one, whose last line was torn while
    // it was being written.
    std::string older;
    // Out of order on purpose: the median of 200 and the least of 100 come out right only if the
    // durations are sorted.
    for (int us : {300, 100, 200})
        older += Line(8, 1, us);
    // Code 99 has no name and comes in both files, 40 here and 60 later. Its one row counts 2, and
    // the median of the two is the lower value, 40.
    older += Line(99, 0, 40);
    // One line that is not understood, then an empty one that is not counted at all.
    older += "not a trace line\r\n\n";
    std::string current;
    // Durations run from 10 to 2000 in steps of 10, so the 100th of 200 is the median, 1000, and
    // the 198th is the p99, 1980. The nResult is 0 at 50, 100, 150 and 200, which makes four.
    for (int us = 1; us <= 200; ++us)
        current += Line(14, us % 50 == 0 ? 0 : 1, us * 10);
    current += Line(255, 1, 1500);
    current += Line(99, 0, 60);
    // Whole JSON, but without a response or a duration, so it is not understood.
    current += "{\"cmd\":4}\n";
    // Thirty characters end inside the time stamp, with no line end. Command 4 therefore gets no
    // row below.
    current += Line(4, 1, 2000).substr(0, 30);

    // Rows go by code, not by first appearance: 99 was read before 14. The total is 3 + 200 + 2 +
    // 1 = 206 understood lines and the 3 others.
    const std::string expected =
        "command             code  count  nResult 0    min ms  median ms    p99 ms    max ms\n"
        "nop                    8      3          0     0.100      0.200     0.300     0.300\n"
        "setcopies             14    200          4     0.010      1.000     1.980     2.000\n"
        "(unknown)             99      2          2     0.040      0.040     0.060     0.060\n"
        "shutdown             255      1          0     1.500      1.500     1.500     1.500\n"
        "209 lines read, 3 not understood\n";
    CTraceSummary summary = Summed({older, current});
    EXPECT_EQ(summary.Table(), expected);
    EXPECT_EQ(summary.Lines(), 209u);
    EXPECT_EQ(summary.Understood(), 206u);
    // The JSON keeps whole microseconds where the table shows milliseconds, and an unknown
    // command's name is null.
    EXPECT_EQ(summary.Json(),
              "{\"cmd\":8,\"name\":\"nop\",\"count\":3,\"nresult0\":0,\"min_us\":100,\"median_us\":200,\"p99_us\":300,"
              "\"max_us\":300}\n"
              "{\"cmd\":14,\"name\":\"setcopies\",\"count\":200,\"nresult0\":4,\"min_us\":10,\"median_us\":1000,"
              "\"p99_us\":1980,\"max_us\":2000}\n"
              "{\"cmd\":99,\"name\":null,\"count\":2,\"nresult0\":2,\"min_us\":40,\"median_us\":40,\"p99_us\":60,"
              "\"max_us\":60}\n"
              "{\"cmd\":255,\"name\":\"shutdown\",\"count\":1,\"nresult0\":0,\"min_us\":1500,\"median_us\":1500,"
              "\"p99_us\":1500,\"max_us\":1500}\n"
              "{\"lines\":209,\"not_understood\":3}\n");
    // With no files there are no latencies to take a median of: the table keeps its heading and
    // totals, the JSON only its totals line.
    CTraceSummary empty = Summed({});
    EXPECT_EQ(empty.Table(), "command             code  count  nResult 0    min ms  median ms    p99 ms    max ms\n"
                             "0 lines read, 0 not understood\n");
    EXPECT_EQ(empty.Json(), "{\"lines\":0,\"not_understood\":0}\n");
}

}  // namespace
