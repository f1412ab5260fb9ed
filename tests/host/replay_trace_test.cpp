// qssend --replay's reading of trace lines: the lines of a file as it reads
// them piece by piece, which lines it replays and the request it builds of
// each, the times and the pauses between requests, and how an answer now is
// compared with the recorded one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "protocol/lmcommands.h"
#include "protocol/lmfields.h"
#include "support/json.h"
#include "support/request_json.h"
#include "tools/qssend/replay_compare.h"
#include "tools/qssend/replay_trace.h"
#include "tools/qssend/trace_lines.h"

namespace {

using qssend::CTraceLineReader;
using qssend::DifferingFields;
using qssend::kLongestTraceLine;
using qssend::TraceLine;
using qssend::ParseTraceTime;
using qssend::ReadTracedRequest;
using qssend::RecordedGapMs;
using qssend::TracedRequest;

// Opens the JSON object and leaves it open; whoever uses it appends the other members and the
// closing brace.
const char kTime[] = "{\"time\":\"2026-12-17T07:32:35.662Z\"";

// The three arguments go in as raw JSON text, not as values, so a row can pass a number out of
// range, a member of the wrong type or a repeated member.
std::string Line(const std::string& cmd, const std::string& request, const std::string& response = "{\"nResult\":1}")
{
    return kTime + std::string(",\"cmd\":") + cmd + ",\"request\":" + request + ",\"response\":" + response +
           ",\"us\":387}";
}

struct LineCase {
    std::string line;
    bool replayed;
};

TEST(ReplayTrace, ReplaysOnlyTheLinesItKnows)
{
    // All four numbers that a request of command 3 carries, with 2147483647 as the largest signed
    // 32-bit value. Rows add to this text or repeat part of it to spoil the set.
    const std::string params = "\"nParam1\":1,\"nParam2\":0,\"nParam3\":-1,\"nParam4\":2147483647";
    // A request has to hold exactly its command's members: a missing nParam4, an extra nParam5 and
    // a second nParam1 are each refused. The numeric limits follow the field: uType takes
    // 4294967295 but not -1, nWParam takes -2147483648 but not 2147483648. The row cut to 60
    // characters ends inside the name "response", as a torn line would.
    const LineCase cases[] = {
        {Line("4", "{}", "{\"nResult\":1,\"szQueryComputer\":\"PC\",\"szQueryUser\":\"me\"}"), true},
        {Line("99", "{}", "{\"nResult\":0}"), true},
        {Line("3", "{\"szTitle\":\"送带\"," + params + "}"), true},
        {Line("1", "{\"szTitle\":\"t\",\"szText\":\"x\",\"uType\":4294967295}"), true},
        {Line("17", "{\"szIniPath\":\"C:\\\\a.ini\"}"), true},
        {Line("18", "{\"nWParam\":-2147483648,\"nLParam\":5}"), true},
        {Line("8", "{}") + " ", true},
        {Line("8", "{}").substr(0, 60), false},
        {"{\"cmd\":8,\"request\":{},\"response\":{\"nResult\":1},\"us\":5}", false},
        {Line("8", "{}", "{}"), false},
        {Line("8", "{}", "{\"nResult\":1,\"nAnswer\":[1]}"), false},
        {Line("8", "{}", "{\"nResult\":1,\"n\\\"x\":1}"), false},
        {Line("8", "{\"szTitle\":\"\"}"), false},
        {Line("4294967296", "{}"), false},
        {Line("3", "{\"szTitle\":\"t\",\"nParam1\":1,\"nParam2\":0,\"nParam3\":0}"), false},
        {Line("3", "{\"szTitle\":\"t\"," + params + ",\"nParam5\":0}"), false},
        {Line("3", "{\"szTitle\":\"t\"," + params + ",\"nParam1\":1}"), false},
        {Line("3", "{\"szTitle\":1," + params + "}"), false},
        {Line("3", "{\"szTitle\":\"a\\u0000b\"," + params + "}"), false},
        {Line("14", "{\"nWParam\":2147483648,\"nLParam\":0}"), false},
        {Line("1", "{\"szTitle\":\"t\",\"szText\":\"x\",\"uType\":-1}"), false},
        {Line("14", "{\"nWParam\":1.5,\"nLParam\":0}"), false},
        {"{\"time\":\"2026-12-17 07:32:35.662Z\",\"cmd\":8,\"request\":{},\"response\":{\"nResult\":1},\"us\":5}", false},
        {"{\"time\":\"2026-12-17T07:32:35.662Z\",\"cmd\":8,\"request\":{},\"response\":{\"nResult\":1},\"us\":-5}", false},
        {"[" + Line("8", "{}") + "]", false},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 160));
        TracedRequest traced;
        std::string why;
        EXPECT_EQ(ReadTracedRequest(c.line, &traced, &why), c.replayed);
        // A reason has to be given exactly when the line is refused; a line that is taken leaves
        // why empty.
        EXPECT_EQ(why.empty(), c.replayed) << why;
    }
}

TEST(ReplayTrace, BuildsTheRequestTheMonitorRead)
{
    // What the trace writes of a request reads back into the same bytes,
    // strings filling their fields without a zero included.
    LMREQUEST requests[4];
    // The comparison at the end covers every byte of the structure, so the parts of the union that
    // a layout does not use, and the rest of each string field, must start as zero here.
    std::memset(requests, 0, sizeof requests);
    requests[0].nCommand = LMCMD_TAPECHECK;
    // Fills the title to its last place, so that no zero ends it. The seven characters in rotation
    // make a lost or shifted character visible, which a single repeated one would not.
    for (size_t i = 0; i < LM_TITLE_CHARS; ++i)
        requests[0].u.params.szTitle[i] = static_cast<LMCHAR>(u'宽' + i % 7);
    requests[0].u.params.nParam1 = -1;
    requests[0].u.params.nParam4 = 0x7FFFFFFF;
    requests[1].nCommand = LMCMD_MSGBOX;
    // The quotes and the newline need escaping in JSON, and 0xD800 is a lone high surrogate with
    // no valid UTF-8 form, so it survives only if the writer escapes it and the reader keeps it as
    // a unit.
    WriteField(requests[1].u.msgbox.szTitle, std::u16string(u"标题 \"q\"\n") + char16_t(0xD800));
    WriteField(requests[1].u.msgbox.szText, std::u16string(LM_TEXT_CHARS - 1, u'字'));
    // Has to be written as 4294967295: the reader refuses a negative uType, as the table above
    // shows.
    requests[1].u.msgbox.uType = 0xFFFFFFFFu;
    requests[2].nCommand = LMCMD_VIEWEROPEN;
    WriteField(requests[2].u.viewer.szIniPath, u"C:\\预览.ini");
    requests[3].nCommand = LMCMD_PRINTINGSIGNAL;
    requests[3].u.forward.nWParam = -7;
    requests[3].u.forward.nLParam = 7;
    for (const LMREQUEST& request : requests) {
        SCOPED_TRACE(request.nCommand);
        std::string line = std::string(kTime) + ",\"cmd\":" + std::to_string(request.nCommand) + ",\"request\":{";
        // The request's members come from the trace's own writer, so this checks writer and reader
        // against each other; only the members around them are made by hand.
        AppendRequestMembers(line, RequestLayoutOf(request.nCommand), request);
        line += "},\"response\":{\"nResult\":1},\"us\":1}";
        TracedRequest traced;
        std::string why;
        ASSERT_TRUE(ReadTracedRequest(line, &traced, &why)) << why;
        EXPECT_EQ(std::memcmp(&traced.request, &request, sizeof request), 0);
    }
}

TEST(ReplayTrace, TimesAndThePausesBetweenRequests)
{
    int64_t ms = 0;
    ASSERT_TRUE(ParseTraceTime("1970-01-01T00:00:00.000Z", &ms));
    EXPECT_EQ(ms, 0);
    ASSERT_TRUE(ParseTraceTime("2000-03-01T00:00:00.001Z", &ms));
    // 2000-03-01 is day 11017 after the epoch, and 11017 * 86400 s is 951868800 s. The date lies
    // just after 29 February of a century year that is a leap year.
    EXPECT_EQ(ms, 951868800001);
    ASSERT_TRUE(ParseTraceTime("2026-12-31T23:59:59.999Z", &ms));
    // One millisecond before 2027 begins, at 1798761600000.
    EXPECT_EQ(ms, 1798761599999);
    // The fifth text has a month of one digit and a fraction of four, so its length is still the
    // right 24 characters and only the places of the separators give it away.
    for (const char* bad : {"2026-12-31T23:59:59.999", "2026-13-01T00:00:00.000Z", "2026-12-31T24:00:00.000Z",
                            "2026-12-31T23:59:59,999Z", "2026-1-31T23:59:59.9999Z", "2026-12-31T23:5x:59.999Z"})
        EXPECT_FALSE(ParseTraceTime(bad, &ms)) << bad;

    TracedRequest first;
    TracedRequest next;
    first.startMs = 10000;
    first.microseconds = 250400;  // answered at 10250
    next.startMs = 10700;
    // The pause runs from the first answer to the next request: 10000 + 250 = 10250, and 10700 -
    // 10250 = 450.
    EXPECT_EQ(RecordedGapMs(first, next), 450);
    next.startMs = 10100;  // the clock went back, or the answer is late
    // 10100 - 10250 would be -150; a pause is never negative, so it becomes 0.
    EXPECT_EQ(RecordedGapMs(first, next), 0);
}

JsonValue Answer(const std::string& json)
{
    // EXPECT and not ASSERT, since ASSERT can only return from a function without a result.
    JsonValue value;
    EXPECT_TRUE(ParseJson(json, &value)) << json;
    return value;
}

struct CompareCase {
    const char* recorded;
    const char* now;
    bool strict;
    // The names in the order in which DifferingFields has to return them, since the vectors are
    // compared whole.
    std::vector<std::string> differing;
};

TEST(ReplayTrace, ComparesNResultAndEveryFieldNamesOnlyWhenStrict)
{
    // Without strict, computer and user names may differ or be absent on one side, but the other
    // fields still count, a field present on one side only included. The two lone surrogates must
    // differ, so strings are compared by their units and not after a conversion that would replace
    // both alike. A "1" as text is not the number 1.
    const CompareCase cases[] = {
        {"{\"nResult\":1}", "{\"nResult\":1}", true, {}},
        {"{\"nResult\":1}", "{\"nResult\":0}", false, {"nResult"}},
        {"{\"nResult\":1,\"nAnswer\":1,\"bIdentity\":0}", "{\"nResult\":1,\"nAnswer\":2,\"bIdentity\":0}", false,
         {"nAnswer"}},
        {"{\"nResult\":1,\"nStatus\":0}", "{\"nResult\":1}", false, {"nStatus"}},
        {"{\"nResult\":1}", "{\"nResult\":1,\"nStatus\":0}", false, {"nStatus"}},
        {"{\"nResult\":1,\"szQueryComputer\":\"A\",\"szQueryUser\":\"me\"}",
         "{\"nResult\":1,\"szQueryComputer\":\"B\",\"szQueryUser\":\"me\"}", false, {}},
        {"{\"nResult\":1,\"szQueryComputer\":\"A\",\"szQueryUser\":\"me\"}",
         "{\"nResult\":1,\"szQueryComputer\":\"B\",\"szQueryUser\":\"me\"}", true, {"szQueryComputer"}},
        {"{\"nResult\":1,\"nAnswer\":1,\"bIdentity\":1,\"szComputer\":\"A\",\"szUser\":\"u\"}",
         "{\"nResult\":1,\"nAnswer\":1,\"bIdentity\":0}", false, {"bIdentity"}},
        {"{\"nResult\":1,\"nAnswer\":1,\"bIdentity\":1,\"szComputer\":\"A\",\"szUser\":\"u\"}",
         "{\"nResult\":1,\"nAnswer\":1,\"bIdentity\":0}", true, {"bIdentity", "szComputer", "szUser"}},
        {"{\"nResult\":1,\"szQueryUser\":\"\\udc00\"}", "{\"nResult\":1,\"szQueryUser\":\"\\ud800\"}", true,
         {"szQueryUser"}},
        {"{\"nResult\":\"1\"}", "{\"nResult\":1}", false, {"nResult"}},
    };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(std::string(c.recorded) + " / " + c.now + (c.strict ? " strict" : ""));
        EXPECT_EQ(DifferingFields(Answer(c.recorded), Answer(c.now), c.strict), c.differing);
    }
}

// The lines of text as the reader gives them, read in pieces of chunk
// bytes: "number:text", "number:(too long)" for a line passed over.
std::vector<std::string> ReadLines(const std::string& text, size_t chunk, bool* failed = nullptr,
                                   size_t failAfter = SIZE_MAX)
{
    // Lives across the calls of the reader's callback, which captures it by reference, and so
    // plays the part of the file position.
    size_t at = 0;
    CTraceLineReader reader(
        [&](char* buffer, size_t size, size_t* read) {
            // Returning false is a read error; the end of the text is a successful read of 0
            // bytes. The position is checked only where a piece begins, so a piece may run past
            // failAfter.
            if (at >= failAfter)
                return false;
            *read = std::min(size, text.size() - at);
            std::memcpy(buffer, text.data() + at, *read);
            at += *read;
            return true;
        },
        chunk);
    std::vector<std::string> lines;
    TraceLine line;
    while (reader.Next(&line))
        lines.push_back(std::to_string(line.number) + ":" + (line.tooLong ? "(too long)" : line.text));
    // Next returns false both at the end and after a read error, and only Failed tells the two
    // apart.
    if (failed)
        *failed = reader.Failed();
    return lines;
}

TEST(ReplayTrace, ReadsTheLinesOfAFilePieceByPiece)
{
    // Exactly at the limit; one more x makes a line too long. A carriage return before the line
    // feed does not count towards it.
    const std::string longest(kLongestTraceLine, 'x');
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"nothing", "", {}},
        {"one line", "{}\n", {"1:{}"}},
        {"torn last line", "a\nb", {"1:a", "2:b"}},
        {"carriage returns and empty lines", "a\r\n\r\n\nb\r\n", {"1:a", "4:b"}},
        {"a lone carriage return stays", "a\rb\n", {"1:a\rb"}},
        {"the longest line", longest + "\nz\n", {"1:" + longest, "2:z"}},
        {"the longest line with its carriage return", longest + "\r\nz", {"1:" + longest, "2:z"}},
        {"a line too long, passed over", "a\n" + longest + "x\nz\n", {"1:a", "2:(too long)", "3:z"}},
        {"a torn line too long", "a\n" + longest + longest, {"1:a", "2:(too long)"}},
    };
    for (const auto& c : cases) {
        // Pieces of one byte put a piece's end at every place, between a carriage return and its
        // line feed too.
        for (size_t chunk : {size_t(1), size_t(3), size_t(4096), size_t(65536)}) {
            // Pieces of 1 or 3 bytes would take tens of thousands of reads for a text this long.
            if (chunk < 4096 && c.text.size() > 100000)
                continue;
            SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(chunk));
            EXPECT_EQ(ReadLines(c.text, chunk), c.lines);
        }
    }
    bool failed = false;
    // The pieces at 0 and 2 are read and the one at 4 fails, since 4 >= 3. The lines complete by
    // then are still given out.
    EXPECT_EQ(ReadLines("a\nb\nc\n", 2, &failed, 3), std::vector<std::string>({"1:a", "2:b"}));
    EXPECT_TRUE(failed) << "a file that cannot be read on";
    // failed is still true from the call before, so this also shows that a good reading clears it.
    EXPECT_EQ(ReadLines("a\nb\nc\n", 2, &failed), std::vector<std::string>({"1:a", "2:b", "3:c"}));
    EXPECT_FALSE(failed);
}

}  // namespace
