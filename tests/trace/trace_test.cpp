// The monitor's traffic trace through a real monitor started with the
// trace's variables in its environment: off, on, a name that cannot be a
// file, a small bound that makes the file roll over, and readers that hold
// the file or the older one. Every request is answered as without the
// trace in each case.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "protocol/lmcommands.h"
#include "protocol/lmfields.h"
#include "base/handle.h"
#include "relay/qsrelay.h"
#include "support/files.h"
#include "support/json_reader.h"
#include "support/text.h"
#include "tools/driver/paths.h"
#include "tools/driver/qsmon_process.h"
#include "tools/driver/requests.h"
#include "tools/driver/temp_files.h"
#include "tools/driver/text.h"
#include "uiharness/gtest_support.h"

using namespace qsui;

namespace {

const wchar_t kTraceVariable[] = L"QSMON_TRACE";
const wchar_t kMaxBytesVariable[] = L"QSMON_TRACE_MAX_BYTES";
// A bound that the cases that do not roll over stay well within.
constexpr uint64_t kLargeBound = 1u << 20;

bool IsFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// One request of the session and what the monitor answered.
struct Exchange {
    LMREQUEST request;
    LMRESPONSE response;
};

// The requests of a session, none of which shows a dialog: the identity,
// closing a feed notice that is not open (a title with quotes, a line end,
// a control character and Chinese text), the cancel poll, an unknown code,
// then copies counted up (their nWParam numbers them), and the shutdown.
std::vector<LMREQUEST> SessionRequests(int copies)
{
    std::vector<LMREQUEST> requests;
    requests.push_back(MakeRequest(LMCMD_GETIDENTITY));
    requests.push_back(MakeTitledRequest(LMCMD_FEEDNOTICE, L"进纸 \"标签\"\\\n\x01 end", 1, 1, -3, 0x7FFFFFFF));
    requests.push_back(MakeRequest(LMCMD_GETCANCEL));
    requests.push_back(MakeTitledRequest(99, L"not read", 1, 2, 3, 4));
    for (int i = 0; i < copies; ++i) {
        LMREQUEST copy{};
        copy.nCommand = LMCMD_SETCOPIES;
        copy.u.forward.nWParam = i;
        copy.u.forward.nLParam = 1000 + i;
        requests.push_back(copy);
    }
    requests.push_back(MakeRequest(LMCMD_SHUTDOWN));
    return requests;
}

int32_t ExpectedResult(int32_t command) { return IsKnownCommand(command) ? 1 : 0; }

std::string U8(const std::u16string& text) { return Utf8(std::wstring(text.begin(), text.end())); }

template <size_t N>
std::string U8(const LMCHAR (&field)[N])
{
    return U8(ReadField(field));
}

int64_t Integer(const JsonValue& object, const char* name)
{
    const JsonValue* value = object.Find(name);
    EXPECT_TRUE(value && value->isInteger) << name;
    return value && value->isInteger ? value->integer : INT64_MIN;
}

std::string Text(const JsonValue& object, const char* name)
{
    const JsonValue* value = object.Find(name);
    EXPECT_TRUE(value && value->kind == JsonValue::Kind::String) << name;
    return value ? value->text : std::string();
}

// Checks one traced line against the exchange it tells of.
void ExpectLine(const JsonValue& line, const Exchange& exchange)
{
    const LMREQUEST& q = exchange.request;
    const LMRESPONSE& r = exchange.response;
    const std::string time = Text(line, "time");
    EXPECT_TRUE(time.size() == 24 && time[4] == '-' && time[10] == 'T' && time[19] == '.' && time.back() == 'Z')
        << time;
    EXPECT_EQ(Integer(line, "cmd"), q.nCommand);
    EXPECT_GE(Integer(line, "us"), 0);
    const JsonValue* request = line.Find("request");
    const JsonValue* response = line.Find("response");
    ASSERT_TRUE(request && request->kind == JsonValue::Kind::Object);
    ASSERT_TRUE(response && response->kind == JsonValue::Kind::Object);
    EXPECT_EQ(Integer(*response, "nResult"), r.nResult);
    switch (q.nCommand) {
    case LMCMD_GETIDENTITY:
        EXPECT_TRUE(request->members.empty());
        EXPECT_EQ(Text(*response, "szQueryComputer"), U8(r.u.identity.szQueryComputer));
        EXPECT_EQ(Text(*response, "szQueryUser"), U8(r.u.identity.szQueryUser));
        break;
    case LMCMD_FEEDNOTICE:
        EXPECT_EQ(Text(*request, "szTitle"), U8(q.u.params.szTitle));
        EXPECT_EQ(Integer(*request, "nParam1"), q.u.params.nParam1);
        EXPECT_EQ(Integer(*request, "nParam2"), q.u.params.nParam2);
        EXPECT_EQ(Integer(*request, "nParam3"), q.u.params.nParam3);
        EXPECT_EQ(Integer(*request, "nParam4"), q.u.params.nParam4);
        EXPECT_EQ(response->members.size(), 1u);
        break;
    case LMCMD_GETCANCEL:
        EXPECT_EQ(Integer(*response, "nStatus"), r.u.status.nStatus);
        break;
    case LMCMD_SETCOPIES:
        EXPECT_EQ(Integer(*request, "nWParam"), q.u.forward.nWParam);
        EXPECT_EQ(Integer(*request, "nLParam"), q.u.forward.nLParam);
        EXPECT_EQ(response->members.size(), 1u);
        break;
    default:
        EXPECT_TRUE(request->members.empty());
        EXPECT_EQ(response->members.size(), 1u);
        break;
    }
}

// The lines of the older file, then of the current one. The current file
// is there; each file stays within the bound, holds something and ends with
// a whole line, and every line is one of JSON.
std::vector<JsonValue> ReadTrace(const std::wstring& file, uint64_t bound, bool* hasOlder)
{
    const std::wstring older = file + L".1";
    std::vector<JsonValue> lines;
    *hasOlder = false;
    for (const std::wstring& path : {older, file}) {
        std::string text;
        if (!ReadWholeFile(path, &text)) {
            EXPECT_EQ(Narrow(path), Narrow(older)) << "the trace file is there";
            continue;
        }
        *hasOlder = *hasOlder || path == older;
        EXPECT_LE(text.size(), bound) << Narrow(path);
        EXPECT_FALSE(text.empty()) << Narrow(path);
        EXPECT_TRUE(text.empty() || text.back() == '\n') << "no line is split across files";
        size_t at = 0;
        while (at < text.size()) {
            const size_t end = text.find('\n', at);
            const std::string line = text.substr(at, end - at);
            at = end == std::string::npos ? text.size() : end + 1;
            JsonValue value;
            EXPECT_TRUE(ParseJson(line, &value) && value.kind == JsonValue::Kind::Object) << "a broken line: " << line;
            lines.push_back(value);
        }
    }
    return lines;
}

// Where QSMON_TRACE points.
enum class Target {
    Unset,          // not in the environment
    Empty,          // set to nothing
    File,           // a file in the test's folder
    Folder,         // the test's folder itself
    MissingFolder,  // a file in a folder that does not exist
};

struct TraceCase {
    const char* name;
    Target target;
    const wchar_t* maxBytes;  // QSMON_TRACE_MAX_BYTES, or nullptr
    int copies;
};

const TraceCase kCases[] = {
    {"off", Target::Unset, L"4096", 3},
    {"empty", Target::Empty, nullptr, 3},
    {"on", Target::File, nullptr, 3},
    {"folder", Target::Folder, nullptr, 3},
    {"missing_folder", Target::MissingFolder, nullptr, 3},
    {"rollover", Target::File, L"1024", 40},
};

// Cases show under their names.
void PrintTo(const TraceCase& c, std::ostream* out) { *out << c.name; }

class TracedMonitor : public ::testing::TestWithParam<TraceCase> {};

TEST_P(TracedMonitor, AnswersEveryRequestAndTracesItWhenAsked)
{
    const TraceCase& c = GetParam();
    TempFolder folder(L"qsmon-trace");
    const std::wstring file = folder.Path() + L"\\qsmon-trace.jsonl";
    EnvironmentOverrides env;
    switch (c.target) {
    case Target::Unset: break;
    case Target::Empty: env.emplace_back(kTraceVariable, L""); break;
    case Target::File: env.emplace_back(kTraceVariable, file); break;
    case Target::Folder: env.emplace_back(kTraceVariable, folder.Path()); break;
    case Target::MissingFolder: env.emplace_back(kTraceVariable, folder.Path() + L"\\none\\trace.jsonl"); break;
    }
    if (c.maxBytes)
        env.emplace_back(kMaxBytesVariable, c.maxBytes);
    // Nothing of the trace comes from this process's own environment.
    SetEnvironmentVariableW(kTraceVariable, nullptr);
    SetEnvironmentVariableW(kMaxBytesVariable, nullptr);

    QsmonProcess::Options options;
    options.environment = env;
    QsmonProcess monitor(options);
    ASSERT_TRUE(Succeeded(monitor.Start()));

    std::vector<Exchange> exchanges;
    for (const LMREQUEST& request : SessionRequests(c.copies)) {
        SCOPED_TRACE(request.nCommand);
        const Reply reply = monitor.Send(request);
        ASSERT_TRUE(reply.Arrived()) << reply.Describe();
        Exchange exchange{request, reply.response};
        EXPECT_EQ(exchange.response.nResult, ExpectedResult(request.nCommand));
        exchanges.push_back(exchange);
    }
    EXPECT_TRUE(monitor.Process().WaitExit(kProcessWaitMs)) << "the monitor did not end after command 255";

    if (c.target != Target::File) {
        EXPECT_TRUE(folder.Names().empty()) << "no file is made";
        EXPECT_TRUE(IsFolder(folder.Path()));
        return;
    }

    // The older file first, then the current one; each ends with a whole
    // line and stays within the bound.
    const uint64_t bound = c.maxBytes ? std::stoull(c.maxBytes) : (1u << 20);
    bool hasOlder = false;
    const std::vector<JsonValue> lines = ReadTrace(file, bound, &hasOlder);
    ASSERT_FALSE(HasFailure()) << "the trace files are not whole lines of JSON within the bound";
    const bool rolls = c.maxBytes != nullptr;
    EXPECT_EQ(hasOlder, rolls);

    // The lines end with the session's requests in the order sent; before
    // them come the requests of command 8 that found the monitor serving,
    // unless the rolling dropped them with the first of the session's.
    size_t line = lines.size();
    size_t sent = exchanges.size();
    while (line > 0 && sent > 0) {
        --line;
        --sent;
        SCOPED_TRACE("request " + std::to_string(sent));
        ExpectLine(lines[line], exchanges[sent]);
    }
    if (rolls) {
        EXPECT_GT(sent, 0u) << "the oldest lines were dropped";
        EXPECT_LT(line, 1u);
    } else {
        EXPECT_EQ(sent, 0u);
        EXPECT_GE(line, 1u) << "the command 8 that found the monitor serving";
        for (size_t i = 0; i < line; ++i)
            EXPECT_EQ(Integer(lines[i], "cmd"), LMCMD_NOP);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TracedMonitor, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TraceCase>& info) { return info.param.name; });

// The copies counts of the lines of command 14, in the order of the lines.
std::vector<int64_t> CopiesCounts(const std::vector<JsonValue>& lines)
{
    std::vector<int64_t> counts;
    for (const JsonValue& line : lines) {
        const JsonValue* cmd = line.Find("cmd");
        const JsonValue* request = line.Find("request");
        if (cmd && cmd->isInteger && cmd->integer == LMCMD_SETCOPIES && request)
            counts.push_back(Integer(*request, "nWParam"));
    }
    return counts;
}

LMREQUEST CopiesRequest(int32_t count)
{
    LMREQUEST copy{};
    copy.nCommand = LMCMD_SETCOPIES;
    copy.u.forward.nWParam = count;
    return copy;
}

// A monitor tracing to file with the bound given, and nothing of the trace
// from this process's own environment.
QsmonProcess::Options TracingTo(const std::wstring& file, uint64_t bound)
{
    SetEnvironmentVariableW(kTraceVariable, nullptr);
    SetEnvironmentVariableW(kMaxBytesVariable, nullptr);
    QsmonProcess::Options options;
    options.environment = {{kTraceVariable, file}, {kMaxBytesVariable, std::to_wstring(bound)}};
    return options;
}

// Two monitors write one trace file, taking turns with the requests, with a
// bound small enough that it rolls over several times: every line stays
// whole, the newest lines of both are kept, and they stay in the order the
// requests were served, the older file's before the current one's.
TEST(SharedTrace, TwoMonitorsKeepOneOrderAcrossRollovers)
{
    TempFolder folder(L"qsmon-trace");
    const std::wstring file = folder.Path() + L"\\shared.jsonl";
    const uint64_t bound = 1024;
    QsmonProcess first(TracingTo(file, bound));
    QsmonProcess second(TracingTo(file, bound));
    ASSERT_TRUE(Succeeded(first.Start()));
    ASSERT_TRUE(Succeeded(second.Start()));

    constexpr int kRequests = 40;
    for (int i = 0; i < kRequests; ++i) {
        const Reply reply = (i % 2 ? second : first).Send(CopiesRequest(i));
        ASSERT_TRUE(reply.Arrived()) << "request " << i << ": " << reply.Describe();
    }
    // Each line is written once its answer has gone: the monitors end first.
    ASSERT_TRUE(Succeeded(first.Shutdown()));
    ASSERT_TRUE(Succeeded(second.Shutdown()));

    bool hasOlder = false;
    const std::vector<JsonValue> lines = ReadTrace(file, bound, &hasOlder);
    EXPECT_TRUE(hasOlder) << "the trace never rolled over";
    const std::vector<int64_t> counts = CopiesCounts(lines);
    ASSERT_FALSE(counts.empty());
    // The last requests, without a gap, in the order they were served.
    std::vector<int64_t> expected;
    for (int64_t i = kRequests - static_cast<int64_t>(counts.size()); i < kRequests; ++i)
        expected.push_back(i);
    EXPECT_EQ(counts, expected);
    EXPECT_GE(counts.size(), 4u) << "the newest lines of both monitors";
}

// Trace lines that the disk takes only in part (the test build's
// TraceWriteShort): such a line is taken back whole, and every line before
// and after it stays whole.
TEST(TraceShortWrite, ALinePartlyWrittenIsTakenBack)
{
    TempFolder folder(L"qsmon-trace");
    const std::wstring file = folder.Path() + L"\\short.jsonl";
    SetEnvironmentVariableW(kTraceVariable, nullptr);
    SetEnvironmentVariableW(kMaxBytesVariable, nullptr);
    QsmonProcess::Options options;
    options.exePath = ProgramPath(L"qsmon_faults.exe");
    options.environment = {{kTraceVariable, file}, {L"QSMON_FAULTS", L"TraceWriteShort=1"}};
    QsmonProcess monitor(options);
    ASSERT_TRUE(Succeeded(monitor.Start()));
    constexpr int kRequests = 5;
    for (int i = 0; i < kRequests; ++i) {
        const Reply reply = monitor.Send(CopiesRequest(i));
        ASSERT_TRUE(reply.Arrived()) << "request " << i << ": " << reply.Describe();
    }
    ASSERT_TRUE(Succeeded(monitor.Shutdown()));

    bool hasOlder = false;
    const std::vector<JsonValue> lines = ReadTrace(file, 1u << 20, &hasOlder);
    // The first line written, the first request that found the monitor
    // serving, was the one taken back.
    const std::vector<int64_t> expected = {0, 1, 2, 3, 4};
    EXPECT_EQ(CopiesCounts(lines), expected);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(Integer(lines.back(), "cmd"), LMCMD_SHUTDOWN);
}

// ---------------------------------------------------------------------------
// The trace under a reader.

// A reader of a trace file, open while the object lives.
class TraceReader {
public:
    TraceReader(const std::wstring& path, DWORD share)
        : m_file(CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                             nullptr))
    {
    }
    bool IsOpen() const { return static_cast<bool>(m_file); }
    // What the file holds past what was read before, appended to *text.
    void ReadOn(std::string* text)
    {
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(m_file.Get(), buffer, sizeof buffer, &got, nullptr) && got > 0)
            text->append(buffer, got);
    }
    void Close() { m_file.Close(); }

private:
    CHandle m_file;
};

// How a reader shares the file it reads: one that follows the file as it
// grows (tail -f) lets others write it; an editor that holds it may not.
constexpr DWORD kFollowerShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr DWORD kEditorShare = FILE_SHARE_READ;

size_t CountLines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// A reader that follows the file while the monitor writes it reads every
// line whole, each soon after its request was answered, and the file keeps
// every line: the reader disturbs nothing.
TEST(TraceUnderAReader, AFollowerReadsEveryLineAsItComes)
{
    TempFolder folder(L"qsmon-trace");
    const std::wstring file = folder.Path() + L"\\followed.jsonl";
    QsmonProcess monitor(TracingTo(file, kLargeBound));
    ASSERT_TRUE(Succeeded(monitor.Start()));
    ASSERT_TRUE(WaitFor([&] { return GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES; }, kShortWaitMs));
    TraceReader follower(file, kFollowerShare);
    ASSERT_TRUE(follower.IsOpen()) << LastErrorText();
    std::string followed;
    constexpr int kRequests = 20;
    for (int i = 0; i < kRequests; ++i) {
        const size_t before = CountLines(followed);
        ASSERT_TRUE(monitor.Send(CopiesRequest(i)).Arrived()) << "request " << i;
        EXPECT_TRUE(WaitFor([&] { follower.ReadOn(&followed); return CountLines(followed) > before; }, kShortWaitMs))
            << "the line of request " << i << " never reached the reader";
    }
    ASSERT_TRUE(Succeeded(monitor.Shutdown()));
    follower.ReadOn(&followed);
    std::string kept;
    ASSERT_TRUE(ReadWholeFile(file, &kept));
    EXPECT_EQ(followed, kept) << "the reader read what the file keeps";
    bool hasOlder = false;
    const std::vector<int64_t> counts = CopiesCounts(ReadTrace(file, kLargeBound, &hasOlder));
    std::vector<int64_t> expected;
    for (int i = 0; i < kRequests; ++i)
        expected.push_back(i);
    EXPECT_EQ(counts, expected);
}

// A reader that holds the file without sharing it for writing (an editor),
// from before the monitor's first request or once it has written lines:
// the lines of the requests served meanwhile cannot be written and are
// dropped, the trace stays on, and the first line written once the reader
// has let go says how many were dropped, which is the gap the file shows.

struct EditorCase {
    const char* name;
    bool fromTheStart;  // the file is there and held before the monitor starts
};

const EditorCase kEditorCases[] = {
    {"from_the_start", true},
    {"after_some_lines", false},
};

void PrintTo(const EditorCase& c, std::ostream* out) { *out << c.name; }

class HeldByAnEditor : public ::testing::TestWithParam<EditorCase> {};

TEST_P(HeldByAnEditor, LinesKeptOutAreCountedInTheNextLine)
{
    const EditorCase& c = GetParam();
    TempFolder folder(L"qsmon-trace");
    const std::wstring file = folder.Path() + L"\\edited.jsonl";
    std::unique_ptr<TraceReader> editor;
    // Opened once the monitor is done with its last line: the editor does
    // not share the file with a writer.
    const auto hold = [&] {
        return WaitFor([&] { editor = std::make_unique<TraceReader>(file, kEditorShare); return editor->IsOpen(); },
                       kShortWaitMs);
    };
    if (c.fromTheStart) {
        ASSERT_TRUE(WriteWholeFile(file, std::string()));
        ASSERT_TRUE(hold()) << LastErrorText();
    }
    QsmonProcess monitor(TracingTo(file, kLargeBound));
    ASSERT_TRUE(Succeeded(monitor.Start()));
    int next = 0;
    if (!c.fromTheStart) {
        for (; next < 3; ++next)
            ASSERT_TRUE(monitor.Send(CopiesRequest(next)).Arrived()) << "request " << next;
        ASSERT_TRUE(hold()) << LastErrorText();
    }
    const int firstHeld = next;
    for (const int end = next + 3; next < end; ++next)
        ASSERT_TRUE(monitor.Send(CopiesRequest(next)).Arrived()) << "request " << next << " beside the editor";
    editor.reset();
    for (const int end = next + 3; next < end; ++next)
        ASSERT_TRUE(monitor.Send(CopiesRequest(next)).Arrived()) << "request " << next;
    ASSERT_TRUE(Succeeded(monitor.Shutdown()));

    bool hasOlder = false;
    const std::vector<JsonValue> lines = ReadTrace(file, kLargeBound, &hasOlder);
    int64_t expected = 0;
    int64_t gaps = 0;
    bool first = true;
    for (const JsonValue& line : lines) {
        const JsonValue* request = line.Find("request");
        if (Integer(line, "cmd") != LMCMD_SETCOPIES || !request)
            continue;
        const int64_t count = Integer(*request, "nWParam");
        const JsonValue* said = line.Find("dropped");
        const int64_t dropped = said && said->isInteger ? said->integer : 0;
        if (first && c.fromTheStart)  // the monitor's first requests (command 8) were dropped too
            EXPECT_GT(dropped, count - expected) << "the first line written";
        else
            EXPECT_EQ(dropped, count - expected) << "the line of request " << count;
        gaps += count - expected;
        expected = count + 1;
        first = false;
    }
    EXPECT_EQ(expected, next) << "the last request's line";
    EXPECT_GE(gaps, 2) << "the lines of the requests from " << firstHeld << " served beside the editor";
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldByAnEditor, ::testing::ValuesIn(kEditorCases),
                         [](const ::testing::TestParamInfo<EditorCase>& info) { return info.param.name; });

// The copies count of the file's last line, or -1 when it is no whole line
// of command 14.
int64_t LastCopiesCount(const std::wstring& file)
{
    std::string text;
    if (!ReadWholeFile(file, &text) || text.size() < 2 || text.back() != '\n')
        return -1;
    const size_t end = text.rfind('\n', text.size() - 2);
    JsonValue last;
    if (!ParseJson(text.substr(end == std::string::npos ? 0 : end + 1), &last))
        return -1;
    const std::vector<int64_t> counts = CopiesCounts({last});
    return counts.empty() ? -1 : counts.back();
}

// A rollover that cannot replace FILE.1: the file itself is followed by a
// reader that does not share it for renaming, or FILE.1 is held by a reader,
// or it is read-only. The file is begun anew instead: it never grows past
// the bound, FILE.1 stays as it was, and the first line of the new file
// says that it was begun anew. The lines of the last requests are there,
// without a gap.

enum class Blocker { FollowedFile, HeldOlder, ReadOnlyOlder };

struct BlockedCase {
    const char* name;
    Blocker blocker;
};

const BlockedCase kBlockedCases[] = {
    {"file_followed", Blocker::FollowedFile},
    {"older_held", Blocker::HeldOlder},
    {"older_read_only", Blocker::ReadOnlyOlder},
};

void PrintTo(const BlockedCase& c, std::ostream* out) { *out << c.name; }

class BlockedRollover : public ::testing::TestWithParam<BlockedCase> {};

TEST_P(BlockedRollover, KeepsTheBoundAndSaysSo)
{
    const BlockedCase& c = GetParam();
    TempFolder folder(L"qsmon-trace");
    const std::wstring file = folder.Path() + L"\\blocked.jsonl";
    const std::wstring older = file + L".1";
    const std::string olderText = "{\"cmd\":8,\"before\":true}\n";
    std::unique_ptr<TraceReader> reader;
    if (c.blocker != Blocker::FollowedFile) {
        ASSERT_TRUE(WriteWholeFile(older, olderText));
        if (c.blocker == Blocker::HeldOlder) {
            reader = std::make_unique<TraceReader>(older, kEditorShare);
            ASSERT_TRUE(reader->IsOpen()) << LastErrorText();
        } else {
            ASSERT_TRUE(SetFileAttributesW(older.c_str(), FILE_ATTRIBUTE_READONLY)) << LastErrorText();
        }
    }
    constexpr uint64_t kBound = 1024;
    QsmonProcess monitor(TracingTo(file, kBound));
    ASSERT_TRUE(Succeeded(monitor.Start()));
    if (c.blocker == Blocker::FollowedFile) {
        ASSERT_TRUE(WaitFor([&] { return GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES; }, kShortWaitMs));
        reader = std::make_unique<TraceReader>(file, kFollowerShare);
        ASSERT_TRUE(reader->IsOpen()) << LastErrorText();
    }
    constexpr int kRequests = 40;
    for (int i = 0; i < kRequests; ++i)
        ASSERT_TRUE(monitor.Send(CopiesRequest(i)).Arrived()) << "request " << i;
    // A line is written once its answer has gone.
    ASSERT_TRUE(WaitFor([&] { return LastCopiesCount(file) == kRequests - 1; }, kShortWaitMs))
        << "the line of the last request";

    bool hasOlder = false;
    const std::vector<JsonValue> lines = ReadTrace(file, kBound, &hasOlder);
    ASSERT_FALSE(HasFailure()) << "the trace files are not whole lines of JSON within the bound";
    // The current file begins after the older one's single line.
    const size_t first = c.blocker == Blocker::FollowedFile ? 0 : 1;
    ASSERT_GT(lines.size(), first);
    const JsonValue* restarted = lines[first].Find("restarted");
    EXPECT_TRUE(restarted && restarted->kind == JsonValue::Kind::Bool && restarted->boolean)
        << "the first line of the file begun anew does not say so";
    const std::vector<int64_t> counts =
        CopiesCounts(std::vector<JsonValue>(lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end()));
    std::vector<int64_t> expected;
    for (int64_t i = kRequests - static_cast<int64_t>(counts.size()); i < kRequests; ++i)
        expected.push_back(i);
    EXPECT_EQ(counts, expected);

    ASSERT_TRUE(Succeeded(monitor.Shutdown()));
    reader.reset();
    ReadTrace(file, kBound, &hasOlder);
    std::string olderNow;
    EXPECT_EQ(ReadWholeFile(older, &olderNow), c.blocker != Blocker::FollowedFile);
    EXPECT_EQ(olderNow, c.blocker == Blocker::FollowedFile ? "" : olderText) << "FILE.1 was replaced";
}

INSTANTIATE_TEST_SUITE_P(Cases, BlockedRollover, ::testing::ValuesIn(kBlockedCases),
                         [](const ::testing::TestParamInfo<BlockedCase>& info) { return info.param.name; });

}  // namespace
