// qssend driven as a separate process against a server hosted here: its
// arguments, the request it builds, the JSON it prints, its exit codes and
// their reasons, --start, the memory of long traces and running out of it.
// Its replays against real monitors: qssend_replay_test.cpp.
#include <gtest/gtest.h>

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <iterator>
#include <memory>
#include <sstream>

#include "base/handle.h"
#include "tools/driver/child_process.h"
#include "tools/driver/paths.h"
#include "tools/driver/program_copy.h"
#include "tools/driver/temp_files.h"
#include "tools/driver/text.h"
#include "tools/driver/wait.h"
#include "echo_host.h"
#include "hosted_server.h"
#include "protocol/lmcommands.h"
#include "protocol/lmfields.h"
#include "support/files.h"
#include "support/json_reader.h"
#include "tools/qssend/exit_codes.h"

namespace {

using namespace relaytest;
using qsui::ChildResult;
using qsui::Narrow;
using qsui::ProgramCopy;
using qsui::ProgramPath;
using qsui::RunChild;
using qsui::RunChildWatched;
using qsui::TempFile;
using qsui::TempFolder;
using qsui::kWaitScale;

// Holds one of each kind of character that JSON output treats in its own way: a quotation mark, a
// backslash, a newline, a letter outside ASCII, a control character, a surrogate pair and, at the
// end, a low surrogate without its partner.
const std::u16string kUser = u"us\"er\\\n中\x01\xD83D\xDE00\xDC00";
// The text of kUser as qssend has to print it. The quotation mark, the backslash and the newline
// get their short escapes and U+0001 its four-digit one; the letter and the pair come out as plain
// UTF-8, the pair as the four bytes of U+1F600. The lone surrogate has no UTF-8 form, so it stays
// an escape. A change to kUser needs the same change here.
const char kUserJson[] = "\"us\\\"er\\\\\\n中\\u0001\xF0\x9F\x98\x80\\udc00\"";

// Answers with nResult 1 for known codes and fills the command's response
// layout from the request: nParam1 -> nAnswer or nStatus, nParam2 ->
// bIdentity, szTitle -> the computer name, and kUser as the user name.
void LayoutResponder(const uint8_t* bytes, LMRESPONSE& response)
{
    // A whole LMREQUEST is copied whatever length the frame had, so the buffer must hold that many
    // bytes. The six-byte frame of SendsARawFrameUnchanged ends long before nParam1 and expects
    // nStatus 0, so it counts on zeros after the frame.
    LMREQUEST request;
    std::memcpy(&request, bytes, sizeof request);
    const LMPAYLOAD_PARAMS& p = request.u.params;
    response.nResult = IsKnownCommand(request.nCommand) ? 1 : 0;
    // Plain Answer commands share the branch of AnswerIdentity on purpose: the identity fields are
    // filled for them too, so a qssend that printed them for command 1, 15 or 26 would fail the
    // comparison with the expected JSON.
    switch (ResponseLayoutOf(request.nCommand)) {
    case ResponseLayout::Answer:
    case ResponseLayout::AnswerIdentity:
        response.u.answer.nAnswer = p.nParam1;
        response.u.answer.bIdentity = p.nParam2;
        WriteField(response.u.answer.szComputer, ReadField(p.szTitle));
        WriteField(response.u.answer.szUser, kUser);
        break;
    case ResponseLayout::Identity:
        WriteField(response.u.identity.szQueryComputer, ReadField(p.szTitle));
        WriteField(response.u.identity.szQueryUser, kUser);
        break;
    case ResponseLayout::Status:
        response.u.status.nStatus = p.nParam1;
        break;
    case ResponseLayout::None:
        std::memset(&response.u, 0x5A, sizeof response.u);  // nothing of it may show
        break;
    }
}

// A server hosted here that answers with LayoutResponder.
class LayoutServer : public HostedServer {
public:
    // The tests that look into Requests() keep the default. The long-trace test passes false; it
    // sends many requests and reads none of them back.
    explicit LayoutServer(const wchar_t* prefix, bool keepRequests = true)
        : HostedServer(UniqueName(prefix), OptionsOf(keepRequests))
    {
    }

private:
    // Static because it is called while the arguments of the base class's constructor are made,
    // when no part of this object exists yet.
    static Options OptionsOf(bool keepRequests)
    {
        Options options;
        options.responder = LayoutResponder;
        options.keepRequests = keepRequests;
        return options;
    }
};

std::wstring Qssend() { return ProgramPath(L"qssend.exe"); }

std::string Trimmed(std::string text)
{
    // Takes off the whole run of line ends, be it one newline, a CR LF or several, so the expected
    // JSON can be written without one. Tests that care about the line end itself compare r.out
    // directly.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// Each list of arguments is refused with exit code 2, the usage on standard
// error and nothing on standard output; one case each, so that a run in
// shards spreads them.
const std::vector<std::wstring> kBadArguments[] = {
    {},
    {L"--server"},
    {L"--server", L"x"},
    {L"--command", L"8"},
    {L"--server", L"x", L"--command", L"abc"},
    {L"--server", L"x", L"--command", L"8", L"--bogus", L"1"},
    {L"--server", L"x", L"--command", L"8", L"--type", L"0x"},
    {L"--server", L"x", L"--command", L"8", L"--type", L"12z"},
    {L"--server", L"x", L"--command", L"8", L"--param1", L"4294967296"},
    {L"--server", L"x", L"--command", L"8", L"--param1", L"-2147483649"},
    {L"--server", L"x", L"--command", L"8", L"--timeout-ms", L"-1"},
    {L"--server", L"x", L"--command", L"8", L"extra"},
    {L"--server", L"x", L"--command", L"8", L"--title"},
    {L"--start", L"qsmon.exe", L"--server", L"x", L"--command", L"8"},
    {L"--start", L"qsmon.exe"},
    {L"--server", L"x", L"--raw", L"C:\\no\\such\\file.bin"},
    {L"--server", L"x", L"--command", L"tapechecks"},
    {L"--server", L"x", L"--command", L"LMCMD_TAPECHECK"},
    {L"--server", L"x", L"--command", L""},
    {L"--version", L"--server", L"x"},
    {L"--server", L"x", L"--command", L"8", L"--list-commands"},
    {L"--list-commands", L"--version"},
    {L"--trace-summary"},
    {L"--trace-summary", L"a", L"b", L"c"},
    {L"--trace-summary", L"C:\\no\\such\\trace.jsonl"},
    {L"--server", L"x", L"--trace-summary", L"a"},
    {L"--replay"},
    {L"--replay", L"a"},
    {L"--replay", L"--server", L"x"},
    {L"--replay", L"a", L"--server"},
    {L"--replay", L"a", L"b", L"c", L"--server", L"x"},
    {L"--replay", L"a", L"--replay", L"b", L"--server", L"x"},
    {L"--replay", L"a", L"--server", L"x", L"--command", L"8"},
    {L"--replay", L"a", L"--server", L"x", L"--timeout-ms", L"soon"},
    {L"--server", L"x", L"--command", L"8", L"--fast"},
    {L"--server", L"x", L"--command", L"8", L"--strict", L"--json"},
    {L"--replay", L"C:\\no\\such\\trace.jsonl", L"--server", L"x"},
    {L"--replay", L"C:\\no\\such\\trace.jsonl", L"C:\\no\\such\\trace.jsonl.1", L"--server", L"x", L"--fast"},
};

// Takes one list of arguments as its parameter, so each list is a test of its own and a failure
// doesn't hide the lists after it.
class QssendBadArguments : public ::testing::TestWithParam<std::vector<std::wstring>> {};

TEST_P(QssendBadArguments, AreRejectedWithUsage)
{
    const ChildResult r = RunChild(Qssend(), GetParam());
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 2u);
    EXPECT_TRUE(r.out.empty());
    // Just the prefix is looked for here. The full wording of the messages is compared in
    // NamesEachMistakeInItsArgumentsOnOneLine, so a new kind of mistake belongs in that table as
    // well.
    EXPECT_NE(r.err.find("qssend: "), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Qssend, QssendBadArguments, ::testing::ValuesIn(kBadArguments));

// The names qssend gives the command codes, as the README lists them.
const struct {
    // The order of the rows counts: the test of --list-commands compares row i with output line i
    // + 1. The number of rows counts too, as it must equal the number of codes from -1 to 300 that
    // IsKnownCommand accepts. Codes 9 and 16 have no row.
    const wchar_t* name;
    int32_t code;
} kCommandNames[] = {
    {L"msgbox", 1},          {L"tapecheck", 2},        {L"feednotice", 3},      {L"getidentity", 4},
    {L"printing", 5},        {L"enablecancel", 6},     {L"getcancel", 7},       {L"nop", 8},
    {L"dakokucheck", 10},    {L"sumijicheck", 11},     {L"dakokuprint", 12},    {L"instantprinting", 13},
    {L"setcopies", 14},      {L"reprintconfirm", 15},  {L"vieweropen", 17},     {L"viewerparams", 18},
    {L"viewerstatus", 19},   {L"viewersignal", 20},    {L"viewerclosed", 21},   {L"cleaningnotice", 22},
    {L"tapecheckremain", 23}, {L"printingex", 24},     {L"printingsignal", 25}, {L"msgboxforeground", 26},
    {L"shutdown", 255},
};


TEST(Qssend, PrintsItsVersionAlone)
{
    const ChildResult r = RunChild(Qssend(), {L"--version"});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0u) << r.err;
    EXPECT_EQ(r.out, "qssend " QSMON_VERSION "\n");
    EXPECT_TRUE(r.err.empty());
}

TEST(Qssend, SumsUpTheTraceFilesGiven)
{
    // Both TempFile objects have to outlive the run of qssend: the references below, and those in
    // the table of files, lead back to their paths.
    const TempFile trace(L"qssend-trace", L".jsonl");
    const TempFile olderTrace(L"qssend-trace", L".jsonl.1");
    const std::wstring& path = trace.Path();
    const std::wstring& older = olderTrace.Path();
    const struct {
        const std::wstring& path;
        std::string text;
    } files[] = {
        {older, "{\"time\":\"2026-12-17T07:32:35.662Z\",\"cmd\":4,\"request\":{},\"response\":{\"nResult\":1},\"us\":387}\n"},
        {path, "{\"cmd\":4,\"response\":{\"nResult\":0},\"us\":1500}\n{\"cmd\":4,\"resp"},
    };
    for (const auto& f : files)
        ASSERT_TRUE(WriteWholeFile(f.path, f.text));
    // The newer file is named first and the older one second; the expected table adds both up into
    // one row for the command.
    const ChildResult r = RunChild(Qssend(), {L"--trace-summary", path, older});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0u) << r.err;
    // The two usable lines give 387 and 1500 microseconds. With two values the median is the lower
    // one, 0.387 ms, and the 99th percentile the upper one, 1.500 ms. One of them has nResult 0.
    // The third line is torn and has no newline at its end, yet it counts as read and as not
    // understood. The line without a time is understood all the same, since the summary needs no
    // time.
    EXPECT_EQ(r.out,
              "command             code  count  nResult 0    min ms  median ms    p99 ms    max ms\n"
              "getidentity            4      2          1     0.387      0.387     1.500     1.500\n"
              "3 lines read, 1 not understood\n");
    EXPECT_TRUE(r.err.empty());
}

TEST(Qssend, ListsEveryCommandWithItsNameCodeAndResponseFields)
{
    // Counts the codes the protocol header knows, from just below zero to beyond the highest code
    // in use, 255. A command added there without a row in kCommandNames stops the test here,
    // before the rows are compared with the output.
    int known = 0;
    for (int code = -1; code <= 300; ++code)
        known += IsKnownCommand(code) ? 1 : 0;
    ASSERT_EQ(known, static_cast<int>(std::size(kCommandNames))) << "a known command without a name";

    const ChildResult r = RunChild(Qssend(), {L"--list-commands"});
    ASSERT_TRUE(r.finished);
    ASSERT_EQ(r.exitCode, 0u) << r.err;
    std::vector<std::string> lines;
    // Cuts the output at its newlines. Text after the last newline would be dropped, so a last row
    // that lacks its line end shows up as a missing line in the count that follows.
    for (size_t at = 0, end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(r.out.substr(at, end - at));
    // One line more than there are commands: the heading comes first.
    ASSERT_EQ(lines.size(), std::size(kCommandNames) + 1) << r.out;
    EXPECT_EQ(lines[0].rfind("name ", 0), 0u) << lines[0];
    for (size_t i = 0; i < std::size(kCommandNames); ++i) {
        // name, code, then the fields, in columns
        std::istringstream line(lines[i + 1]);
        std::string name;
        int code = 0;
        // Reading by white space makes the check independent of the widths of the columns.
        line >> name >> code;
        EXPECT_EQ(name, Narrow(kCommandNames[i].name)) << lines[i + 1];
        EXPECT_EQ(code, kCommandNames[i].code) << lines[i + 1];
    }
    const struct {
        int code;
        const char* fields;
    } layouts[] = {
        {1, "nResult nAnswer"},
        {2, "nResult nAnswer bIdentity (szComputer szUser when bIdentity is 1)"},
        {4, "nResult szQueryComputer szQueryUser"},
        {7, "nResult nStatus"},
        {8, "nResult"},
        {255, "nResult"},
    };
    for (const auto& layout : layouts) {
        // The search starts behind the heading and goes by the code in the second column, so it
        // does not depend on the order of the rows.
        const auto line = std::find_if(lines.begin() + 1, lines.end(), [&](const std::string& l) {
            std::istringstream in(l);
            std::string name;
            int code = 0;
            return (in >> name >> code) && code == layout.code;
        });
        ASSERT_NE(line, lines.end()) << layout.code;
        const std::string fields = layout.fields;
        // Compares the end of the row with the expected fields. As every list of fields begins
        // with nResult, a row with one field too many ends differently: for command 8 a row ending
        // in "nResult nStatus" does not end in "nResult". A row shorter than the expected text is
        // compared whole, because the subtraction would wrap around and substr would throw.
        EXPECT_EQ(line->size() >= fields.size() ? line->substr(line->size() - fields.size()) : *line, fields);
    }
}

// A command's name, and its number, send the same code and print the same
// answer; names in any case.
struct NamedCode {
    // The spelling given to --command; for the cases of mixed and upper case it differs from the
    // name in kCommandNames.
    std::wstring name;
    int32_t code;
};

// GoogleTest finds this overload through the namespace of NamedCode, so it has to stay beside the
// type. Without it the parameter would be shown as the raw bytes of the object.
void PrintTo(const NamedCode& c, std::ostream* os)
{
    *os << Narrow(c.name);
}

std::vector<NamedCode> NamedCodes()
{
    std::vector<NamedCode> cases;
    for (const auto& named : kCommandNames)
        cases.push_back({named.name, named.code});
    // These two repeat codes of the table in other letter cases. Test names are made from the
    // names alone, and they stay distinct because GoogleTest tells "TapeCheck" from "tapecheck".
    cases.push_back({L"TapeCheck", 2});
    cases.push_back({L"SHUTDOWN", 255});
    return cases;
}

class QssendCommandNames : public ::testing::TestWithParam<NamedCode> {};

TEST_P(QssendCommandNames, AreTakenAsWellAsNumbers)
{
    const NamedCode& c = GetParam();
    LayoutServer server(L"qssend-names");
    ASSERT_TRUE(server.registered());
    // Sends the command once, spelled as given, and returns the JSON printed. The code that
    // reached the server goes to *sentCode.
    auto run = [&](const std::wstring& command, int32_t* sentCode) {
        const size_t before = server.ReceivedCount();
        const ChildResult r =
            RunChild(Qssend(), {L"--server", server.name(), L"--command", command, L"--param1", L"1"});
        // All three are checked before the exit code, which means nothing for a process that did
        // not start or did not end.
        EXPECT_TRUE(r.started && r.finished && r.outputClosed) << Narrow(command) << ": " << r.Describe();
        EXPECT_EQ(r.exitCode, 0u) << Narrow(command) << ": " << r.err;
        *sentCode = -1;
        // Only when exactly one request has come in is the last one surely this run's. Otherwise
        // *sentCode keeps -1, which is no code of the cases, and the comparison with c.code fails.
        // The code is the first four bytes of the request.
        if (server.ReceivedCount() == before + 1)
            std::memcpy(sentCode, server.Requests().back().buffer.data(), sizeof *sentCode);
        return Trimmed(r.out);
    };
    int32_t byName = 0;
    int32_t byNumber = 0;
    const std::string jsonByName = run(c.name, &byName);
    const std::string jsonByNumber = run(std::to_wstring(c.code), &byNumber);
    // Both codes are compared with the table and not just with each other, so a mistake that both
    // spellings share is noticed as well.
    EXPECT_EQ(byName, c.code);
    EXPECT_EQ(byNumber, c.code);
    EXPECT_EQ(jsonByName, jsonByNumber);
}

INSTANTIATE_TEST_SUITE_P(Qssend, QssendCommandNames, ::testing::ValuesIn(NamedCodes()),
                         [](const ::testing::TestParamInfo<NamedCode>& info) {
                             // The result becomes part of the test's name, which may hold only
                             // letters, digits and underscores and must be unique in the suite. A
                             // command name with a hyphen would need to be changed here.
                             return Narrow(info.param.name);
                         });

TEST(Qssend, ExitsThreeWhenNoAnswerComes)
{
    // A plain HostedServer and not a LayoutServer: two of the cases need its special commands, one
    // that gets no answer and one whose connection is closed without an answer.
    HostedServer server(UniqueName(L"qssend-late"));
    ASSERT_TRUE(server.registered());
    const struct {
        const char* what;
        std::wstring server;
        std::wstring command;
    } cases[] = {
        {"no such server", UniqueName(L"qssend-nobody"), L"8"},
        {"never answered", server.name(), std::to_wstring(kIgnoreCommand)},
        {"closed without an answer", server.name(), std::to_wstring(kCloseUnansweredCommand)},
    };
    for (const auto& c : cases) {
        // The short time limit is what ends the case that is never answered; it would otherwise
        // wait for the default limit.
        const ChildResult r =
            RunChild(Qssend(), {L"--server", c.server, L"--command", c.command, L"--timeout-ms", L"500"});
        ASSERT_TRUE(r.finished) << c.what;
        EXPECT_EQ(r.exitCode, 3u) << c.what;
        EXPECT_TRUE(r.out.empty()) << c.what;
        // One clear line.
        EXPECT_EQ(r.err.find("qssend: "), 0u) << c.what;
        // The first newline must be the last character, so there is one line and it is complete.
        // An empty text would pass this comparison by itself, as npos equals size() - 1 when the
        // size is 0; the check of the prefix before it rules that out.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << c.what << ": " << r.err;
    }
}

TEST(Qssend, PrintsTheFieldsOfTheCommandsResponseLayout)
{
    // This server sends the parameters back as response fields, so each case sets the answer it
    // wants through its own request: --param1 6 with command 1 comes back as nAnswer 6.
    LayoutServer server(L"qssend-json");
    ASSERT_TRUE(server.registered());
    const std::string user = kUserJson;
    const struct {
        int command;
        std::vector<std::wstring> fields;
        // The names are expected only when bIdentity is exactly 1. Command 10 gets --param2 2 and
        // prints bIdentity 2 without names, although the server filled them in. Numbers come out
        // in decimal whatever the form of the argument: 0x7fffffff is printed as 2147483647. Codes
        // 9 and -1 are unknown to the server; an answer with nResult 0 is still an answer, so the
        // exit code stays 0.
        std::string json;
    } cases[] = {
        {1, {L"--param1", L"6"}, "{\"nResult\":1,\"nAnswer\":6}"},
        {15, {L"--param1", L"2"}, "{\"nResult\":1,\"nAnswer\":2}"},
        {26, {L"--param1", L"-1"}, "{\"nResult\":1,\"nAnswer\":-1}"},
        {2, {L"--param1", L"1", L"--param2", L"0"}, "{\"nResult\":1,\"nAnswer\":1,\"bIdentity\":0}"},
        {10, {L"--param1", L"2", L"--param2", L"2"}, "{\"nResult\":1,\"nAnswer\":2,\"bIdentity\":2}"},
        {11, {L"--param1", L"1", L"--param2", L"1", L"--title", L"PC \"1\""},
         "{\"nResult\":1,\"nAnswer\":1,\"bIdentity\":1,\"szComputer\":\"PC \\\"1\\\"\",\"szUser\":" + user + "}"},
        {23, {L"--param1", L"-1", L"--param2", L"1", L"--title", L"主机"},
         "{\"nResult\":1,\"nAnswer\":-1,\"bIdentity\":1,\"szComputer\":\"主机\",\"szUser\":" + user + "}"},
        {4, {L"--title", L"C:\\PC"}, "{\"nResult\":1,\"szQueryComputer\":\"C:\\\\PC\",\"szQueryUser\":" + user + "}"},
        {7, {L"--param1", L"1"}, "{\"nResult\":1,\"nStatus\":1}"},
        {19, {L"--param1", L"0x7fffffff"}, "{\"nResult\":1,\"nStatus\":2147483647}"},
        {21, {L"--param1", L"0"}, "{\"nResult\":1,\"nStatus\":0}"},
        {8, {}, "{\"nResult\":1}"},
        {3, {L"--param1", L"1"}, "{\"nResult\":1}"},
        {255, {}, "{\"nResult\":1}"},
        {9, {}, "{\"nResult\":0}"},
        {-1, {}, "{\"nResult\":0}"},
    };
    for (const auto& c : cases) {
        // For code -1 the value itself begins with a dash and must still be taken as the value of
        // --command, not as another option.
        std::vector<std::wstring> arguments = {L"--server", server.name(), L"--command", std::to_wstring(c.command)};
        arguments.insert(arguments.end(), c.fields.begin(), c.fields.end());
        const ChildResult r = RunChild(Qssend(), arguments);
        ASSERT_TRUE(r.finished) << "command " << c.command;
        EXPECT_EQ(r.exitCode, 0u) << "command " << c.command << ": " << r.err;
        EXPECT_EQ(Trimmed(r.out), c.json) << "command " << c.command;
    }
}

// The fields of a request share one union, so the order of the options decides which bytes win.
// Each block builds the request it expects by hand and compares all its bytes with what the server
// received.
TEST(Qssend, BuildsTheRequestFromTheFieldsInTheOrderGiven)
{
    HostedServer server(UniqueName(L"qssend-request"));
    ASSERT_TRUE(server.registered());

    // Runs qssend with these options added to the server's name and returns the request that
    // arrived.
    auto sent = [&](std::vector<std::wstring> fields) -> LMREQUEST {
        const size_t before = server.ReceivedCount();
        std::vector<std::wstring> arguments = {L"--server", server.name()};
        arguments.insert(arguments.end(), fields.begin(), fields.end());
        const ChildResult r = RunChild(Qssend(), arguments);
        EXPECT_EQ(r.exitCode, 0u) << r.err;
        LMREQUEST request;
        // If nothing arrives, the request returned is full of 0xCC and matches none of the
        // expected ones. Zeros would look like a request with empty fields.
        std::memset(&request, 0xCC, sizeof request);
        const std::vector<Received> all = server.Requests();
        EXPECT_EQ(all.size(), before + 1);
        if (all.size() == before + 1) {
            // The frame has its full size however few fields are given; what is not given travels
            // as zeros.
            EXPECT_EQ(all.back().frameLength, LM_REQUEST_SIZE);
            std::memcpy(&request, all.back().buffer.data(), sizeof request);
        }
        return request;
    };
    // Clears the whole structure, because expectBytes compares every byte, unused fields and the
    // remainder of the union included. An initialiser for single members would leave the others to
    // chance.
    auto zeroRequest = [](int32_t command) {
        LMREQUEST request;
        std::memset(&request, 0, sizeof request);
        request.nCommand = command;
        return request;
    };
    auto expectBytes = [](const LMREQUEST& actual, const LMREQUEST& expected, const char* what) {
        EXPECT_EQ(std::memcmp(&actual, &expected, sizeof actual), 0) << what;
    };

    {
        LMREQUEST expected = zeroRequest(1);
        WriteField(expected.u.msgbox.szTitle, u"标题 \"q\"");
        WriteField(expected.u.msgbox.szText, u"第一行\n😀");
        expected.u.msgbox.uType = 0x10001;
        expectBytes(sent({L"--command", L"1", L"--title", L"标题 \"q\"", L"--text", L"第一行\n😀", L"--type",
                          L"0x10001"}),
                    expected, "message box");
    }
    {
        LMREQUEST expected = zeroRequest(2);
        WriteField(expected.u.params.szTitle, u"T");
        expected.u.params.nParam1 = -1;
        expected.u.params.nParam2 = 0x7fffffff;
        // Written as a difference because 2147483648 does not fit into an int, and the minus sign
        // would be applied only after the literal had got another type.
        expected.u.params.nParam3 = -2147483647 - 1;
        // The argument for this is 0xffffffff. Values from 2147483648 to 4294967295 are accepted
        // and keep their 32 bits, so this one arrives as -1.
        expected.u.params.nParam4 = -1;
        expectBytes(sent({L"--command", L"2", L"--title", L"T", L"--param1", L"-1", L"--param2", L"0x7FFFFFFF",
                          L"--param3", L"-2147483648", L"--param4", L"0xffffffff"}),
                    expected, "parameters");
    }
    {
        LMREQUEST expected = zeroRequest(18);
        expected.u.forward.nWParam = -5;
        // The option is given twice, first as -0x10, which is -16, and then as 16. The later one
        // replaces the earlier, and 16 is 0x10.
        expected.u.forward.nLParam = 0x10;
        expectBytes(sent({L"--command", L"18", L"--wparam", L"-5", L"--lparam", L"-0x10", L"--lparam", L"16"}),
                    expected, "forwarded values, last one wins");
    }
    {
        LMREQUEST expected = zeroRequest(17);
        WriteField(expected.u.viewer.szIniPath, u"C:\\dir with space\\预览.ini");
        expectBytes(sent({L"--command", L"17", L"--ini", L"C:\\dir with space\\预览.ini"}), expected, "ini path");
    }
    {
        LMREQUEST expected = zeroRequest(18);
        WriteField(expected.u.params.szTitle, u"abc");
        expected.u.forward.nWParam = 5;  // over the first two characters
        expectBytes(sent({L"--command", L"18", L"--title", L"abc", L"--wparam", L"5"}), expected, "title, then wparam");
        // Starts again from zeros for the opposite order. Now the title is written last, and its
        // first two characters, two bytes each, cover the four bytes of nWParam, so nothing of the
        // 5 is left.
        expected = zeroRequest(18);
        WriteField(expected.u.params.szTitle, u"abc");
        expectBytes(sent({L"--command", L"18", L"--wparam", L"5", L"--title", L"abc"}), expected, "wparam, then title");
    }
    {
        // Three hundred characters are more than the field takes. What arrives is LM_TITLE_CHARS -
        // 1 of them, which leaves the last place for the terminating zero; the request is sent and
        // not refused.
        const std::wstring longTitle(300, L'长');
        LMREQUEST expected = zeroRequest(13);
        WriteField(expected.u.params.szTitle, std::u16string(LM_TITLE_CHARS - 1, u'长'));
        expectBytes(sent({L"--command", L"13", L"--title", longTitle}), expected, "title cut to its field");
    }
}

TEST(Qssend, SendsARawFrameUnchanged)
{
    LayoutServer server(L"qssend-raw");
    ASSERT_TRUE(server.registered());
    // One file serves all the cases; each overwrites it with its own frame before qssend reads it.
    const TempFile frameFile(L"qssend-raw", L".bin");
    const std::wstring& path = frameFile.Path();

    const struct {
        // The first four bytes are the command code, lowest byte first, so 7, 0, 0, 0 is command
        // 7. The two bytes after it stand for any contents and must arrive as they are.
        std::vector<uint8_t> frame;
        std::vector<std::wstring> extra;
        int exitCode;
        // In the second case --command 8 changes how the answer is printed and not what is sent:
        // the server still receives code 7 and fills in nStatus, but command 8 has no field
        // besides nResult, so nStatus is left out.
        std::string json;
    } cases[] = {
        {{7, 0, 0, 0, 0xAA, 0xBB}, {}, 0, "{\"nResult\":1,\"nStatus\":0}"},  // layout from the frame's code
        {{7, 0, 0, 0, 0xAA, 0xBB}, {L"--command", L"8"}, 0, "{\"nResult\":1}"},
        {{7, 0, 0}, {}, 3, ""},  // too short: refused by the server
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteWholeFile(path, c.frame.data(), c.frame.size()));
        const size_t before = server.ReceivedCount();
        std::vector<std::wstring> arguments = {L"--server", server.name(), L"--raw", path};
        arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
        const ChildResult r = RunChild(Qssend(), arguments);
        EXPECT_EQ(r.exitCode, static_cast<DWORD>(c.exitCode)) << r.err;
        EXPECT_EQ(Trimmed(r.out), c.json);
        // Only an answered frame is looked for at the server. The refused one is judged by its
        // exit code and its empty output.
        if (c.exitCode == 0) {
            ASSERT_EQ(server.ReceivedCount(), before + 1);
            const Received last = server.Requests().back();
            EXPECT_EQ(last.frameLength, c.frame.size());
            // Compares only as many bytes as the frame has; the server's buffer goes on behind it.
            EXPECT_TRUE(std::equal(c.frame.begin(), c.frame.end(), last.buffer.begin()));
        }
    }
}

TEST(Qssend, StartsAMonitorAndWaitsUntilItAnswers)
{
    const std::wstring host = ProgramPath(L"relay_echo_host.exe");
    // The spaces and quotation marks have to come through two command lines unchanged: the one
    // that starts qssend and the one with which qssend starts the monitor.
    const std::wstring name = UniqueName(L"qssend start \"quoted\"");
    const ChildResult started = RunChild(Qssend(), {L"--start", host, L"--server", name, L"--timeout-ms", L"30000"});
    ASSERT_TRUE(started.finished);
    // The output closes when the last process that holds it has ended or let go of it. A monitor
    // that inherited qssend's output would keep it open long after qssend had exited, and a caller
    // reading to the end would hang.
    ASSERT_TRUE(started.outputClosed) << "the monitor holds on to qssend's output";
    ASSERT_EQ(started.exitCode, 0u) << started.err;
    const std::string out = Trimmed(started.out);
    ASSERT_EQ(out.rfind("{\"pid\":", 0), 0u) << out;
    // Seven is the length of the prefix just checked, so the digits begin there; stoul stops at
    // the first character that is no digit.
    const DWORD pid = static_cast<DWORD>(std::stoul(out.substr(7)));
    // SYNCHRONIZE is all that waiting needs. The handle has to be opened before the shutdown is
    // sent: while it is open, the process can still be waited for after its end, and its pid goes
    // to no other process.
    const CHandle process(OpenProcess(SYNCHRONIZE, FALSE, pid));
    ASSERT_TRUE(process) << "the monitor should still run";

    // The name on its command line is the one it serves; another server of
    // that name, even in another process, is refused.
    EXPECT_EQ(RtouInitServerW(name.c_str()), nullptr);

    const ChildResult stop = RunChild(Qssend(), {L"--server", name, L"--command", L"255"});
    EXPECT_EQ(stop.exitCode, 0u) << stop.err;
    // The answer to the shutdown only says that the command was taken. The wait makes sure that
    // the process has really ended before the test does.
    EXPECT_EQ(WaitForSingleObject(process.Get(), 30000), WAIT_OBJECT_0);
}

// A program that cannot be run is a bad argument, told with the system's
// reason; one that runs and does not serve is a start without an answer,
// and whatever it started is ended.
TEST(Qssend, StartFailsWithTheReasonAndLeavesNothingRunning)
{
    // Stands in for a program in the second case: the path exists but cannot be started, which is
    // told differently from a path that does not exist.
    TempFolder folder(L"qssend-start");
    const std::wstring echoHost = ProgramPath(L"relay_echo_host.exe");
    const struct {
        const char* what;
        std::wstring program;  // copied under a name of its own, when it is a program
        // For the two cases of the echo host this also picks its behaviour: the prefix, kIdleHost
        // or kMuteHost, makes the same program run on without serving. The unique part keeps the
        // cases apart from one another and from other runs.
        std::wstring name;
        // The exit code of the qssend that does the starting. When the program started is qssend
        // itself, that inner one exits with 2, which shows up only in the reason; the outer one
        // reports a start without an answer, 3.
        DWORD exitCode;
        const char* reason;
    } cases[] = {
        {"no such program", ProgramPath(L"no-such-program.exe"), UniqueName(L"start-missing"), 2,
         "no-such-program.exe: not found"},
        {"a folder", folder.Path(), UniqueName(L"start-folder"), 2, "cannot start "},
        {"a program that ends at once", Qssend(), UniqueName(L"start-ends"), 3, "ended before it served (exit code 2)"},
        {"a program that runs on and serves nothing", echoHost, kIdleHost + UniqueName(L"start-idle"), 3,
         "the time limit passed"},
        {"a monitor that never serves", echoHost, kMuteHost + UniqueName(L"start-mute"), 3, "the time limit passed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool isProgram = c.program == Qssend() || c.program == echoHost;
        // A copy under a name of its own lets the check at the end of the loop find this case's
        // process by its program, without counting another qssend or echo host running at the same
        // time. The missing program and the folder need no copy, as nothing of them can run.
        const std::unique_ptr<ProgramCopy> copy =
            isProgram ? std::make_unique<ProgramCopy>(c.program, UniqueName(L"qssend-started")) : nullptr;
        ASSERT_TRUE(!copy || !copy->Path().empty());
        const ChildResult r = RunChild(
            Qssend(), {L"--start", copy ? copy->Path() : c.program, L"--server", c.name, L"--timeout-ms", L"1500"});
        ASSERT_TRUE(r.finished);
        ASSERT_TRUE(r.outputClosed) << "the monitor holds on to qssend's output";
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        // Exactly one line: the first newline is the last character. The reason checked before it
        // makes sure that the text is not empty.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        if (copy)
            EXPECT_TRUE(copy->RunningProcesses().empty()) << "the program started was left running";
    }
}

// A name another monitor serves is left to it: --start starts nothing and
// exits 3 saying so, and --replay --start stops there instead of shutting
// down a monitor it did not start.
TEST(Qssend, StartLeavesAMonitorThatServesTheNameAlone)
{
    const std::wstring name = UniqueName(L"qssend-taken");
    // Two copies of the same host under different names, so that the monitor already there and one
    // started by mistake can be told apart by their programs.
    ProgramCopy first(ProgramPath(L"relay_echo_host.exe"), UniqueName(L"qssend-first"));
    ProgramCopy second(ProgramPath(L"relay_echo_host.exe"), UniqueName(L"qssend-second"));
    ASSERT_FALSE(first.Path().empty() || second.Path().empty());
    const ChildResult started = RunChild(Qssend(), {L"--start", first.Path(), L"--server", name});
    ASSERT_EQ(started.exitCode, 0u) << started.err;
    const std::vector<DWORD> running = first.RunningProcesses();
    // Exactly one process must be running, or the pid taken from the list might not be that of the
    // server.
    ASSERT_EQ(running.size(), 1u);
    const DWORD pid = running.front();
    const CHandle monitor(OpenProcess(SYNCHRONIZE, FALSE, pid));
    ASSERT_TRUE(monitor);

    const TempFile trace(L"qssend-taken", L".jsonl");
    // The trace needs one line that can be replayed; with none, qssend would exit with 2 for a
    // useless trace and the name in use would not come into it.
    ASSERT_TRUE(WriteWholeFile(trace.Path(), std::string("{\"time\":\"2026-12-17T07:32:35.662Z\",\"cmd\":8,"
                                                         "\"request\":{},\"response\":{\"nResult\":1},\"us\":387}\n")));
    const std::vector<std::wstring> runs[] = {
        {L"--start", second.Path(), L"--server", name},
        {L"--replay", trace.Path(), L"--server", name, L"--start", second.Path(), L"--fast"},
    };
    for (const auto& arguments : runs) {
        SCOPED_TRACE(Narrow(arguments.front()));
        const ChildResult r = RunChild(Qssend(), arguments);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 3u) << r.out << r.err;
        EXPECT_NE(r.err.find("server \"" + Narrow(name) + "\": the name is already served by another process (pid " +
                             std::to_string(pid) + ")"),
                  std::string::npos)
            << r.err;
        EXPECT_TRUE(second.RunningProcesses().empty()) << "a second monitor was left running";
        // A wait of 0 ms does not wait; it only asks. WAIT_TIMEOUT means that the process is still
        // running.
        EXPECT_EQ(WaitForSingleObject(monitor.Get(), 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the first one ended";
        // Being alive is not enough: the first monitor must also still serve the name. The call
        // gives the pid of the process that serves it, which is compared with the one from the
        // start.
        DWORD server = 0;
        EXPECT_EQ(RtouClientWaitW(name.c_str(), 5000, &server), RTOU_OK);
        EXPECT_EQ(server, pid);
    }
    // The first monitor was started to stay, so it has to be shut down here or it would outlive
    // the test.
    const ChildResult stop = RunChild(Qssend(), {L"--server", name, L"--command", L"shutdown"});
    EXPECT_EQ(stop.exitCode, 0u) << stop.err;
    EXPECT_EQ(WaitForSingleObject(monitor.Get(), 30000), WAIT_OBJECT_0);
}

// Each mistake in the arguments is told on one line that names it, with
// where the usage is, and nothing else; exit code 2.
const struct {
    // One mistake decides each message, even when several options are present. In "--bogus 1
    // --server x" the unknown option is named and not the stray 1. In "--server --command 8" the
    // word after --server is itself an option, so it is not taken as the value. A value joined
    // with an equals sign is shown in the message after a space, as for --timeout-ms=-1.
    std::vector<std::wstring> arguments;
    // The part between "qssend: " and the pointer to the usage. The test adds both and compares
    // the whole text, so a changed word in qssend must be changed here too.
    const char* message;
} kArgumentMistakes[] = {
    {{L"--bogus"}, "unknown option --bogus"},
    {{L"--server", L"x", L"--command", L"8", L"--bogus"}, "unknown option --bogus"},
    {{L"--bogus", L"1", L"--server", L"x", L"--command", L"8"}, "unknown option --bogus"},
    {{L"--replay", L"a", L"--server", L"x", L"--bogus"}, "unknown option --bogus"},
    {{L"-x"}, "unknown option -x"},
    {{L"--server"}, "--server needs a value"},
    {{L"--server", L"x", L"--command", L"8", L"--title"}, "--title needs a value"},
    {{L"--server", L"--command", L"8"}, "--server needs a value"},
    {{L"--replay", L"--server", L"x"}, "--replay needs a file"},
    {{L"--server", L"", L"--command", L"8"}, "--server: the name is empty"},
    {{L"--server=", L"--command", L"8"}, "--server: the name is empty"},
    {{L"--server", L"x", L"--command", L"8", L"extra"}, "unexpected argument extra"},
    {{L"--server", L"x", L"--command", L"8", L"--fast"}, "--fast goes only with --replay"},
    {{L"--server", L"x", L"--command", L"8", L"--max-pause-ms", L"5"}, "--max-pause-ms goes only with --replay"},
    {{L"--start", L"qsmon.exe", L"--server", L"x", L"--command", L"8"}, "--command does not go with --start"},
    {{L"--version", L"--server", L"x"}, "--server does not go with --version"},
    {{L"--list-commands", L"--version"}, "--version does not go with --list-commands"},
    {{L"--trace-summary", L"a", L"--replay", L"b"}, "--replay does not go with --trace-summary"},
    {{L"--replay", L"a", L"--replay", L"b", L"--server", L"x"}, "--replay is given twice"},
    {{L"--replay", L"a", L"--server", L"x", L"--command", L"8"}, "--command does not go with --replay"},
    {{L"--server", L"x", L"--command", L"8", L"--param1", L"4294967296"},
     "--param1 4294967296: not a number from -2147483648 to 4294967295"},
    {{L"--server", L"x", L"--command", L"8", L"--timeout-ms=-1"},
     "--timeout-ms -1: not a number from 0 to 4294967295"},
    {{L"--server", L"x", L"--command", L"abc"}, "--command abc: no such command (--list-commands names them)"},
    {{L"--server", L"x"}, "--command (or --raw) is required"},
    {{L"--command", L"8"}, "--server is required"},
    {{L"--server", L"x", L"--command", L"8", L"--json=1"}, "--json takes no value"},
    {{L"--start", L"qsmon.exe", L"--server", L"x", L"--session", L"console"},
     "--session console: neither active nor a session id from 0 to 4294967293"},
    {{L"--start", L"qsmon.exe", L"--server", L"x", L"--session", L"4294967294"},
     "--session 4294967294: neither active nor a session id from 0 to 4294967293"},
    {{L"--start", L"qsmon.exe", L"--server", L"x", L"--session", L"-1"},
     "--session -1: neither active nor a session id from 0 to 4294967293"},
    {{L"--server", L"x", L"--command", L"8", L"--session", L"1"}, "--session does not go with --command"},
    {{L"--replay", L"a", L"--server", L"x", L"--session", L"active"}, "--session goes only with --start"},
};

TEST(Qssend, NamesEachMistakeInItsArgumentsOnOneLine)
{
    for (const auto& c : kArgumentMistakes) {
        std::string shown;
        for (const auto& a : c.arguments)
            shown += " " + Narrow(a);
        // Shows the whole command line with a failure, because many rows begin with the same
        // words.
        SCOPED_TRACE(shown);
        const ChildResult r = RunChild(Qssend(), c.arguments);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 2u);
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_EQ(r.err, std::string("qssend: ") + c.message + "; see qssend --help\n");
    }
}

// The usage, asked for, is the whole of it on the standard output, with
// every exit code of the table; the version alone, as text or JSON.
TEST(Qssend, PrintsItsUsageAndVersionWhenAsked)
{
    // Holds the first usage printed; every later case without a text of its own must print the
    // very same. The loop over the exit codes needs it filled, so it comes after the cases.
    std::string usage;
    const struct {
        std::vector<std::wstring> arguments;
        // A request for help wins over whatever else is on the line: the last usage case has
        // --bogus after -h, which alone would be a mistake with exit code 2.
        const char* out;  // nullptr: the usage
    } cases[] = {
        {{L"--help"}, nullptr},
        {{L"-h"}, nullptr},
        {{L"--server", L"x", L"--command", L"8", L"--help"}, nullptr},
        {{L"--replay", L"a", L"-h", L"--bogus"}, nullptr},
        {{L"--version"}, "qssend " QSMON_VERSION "\n"},
        {{L"-V"}, "qssend " QSMON_VERSION "\n"},
        {{L"--version", L"--json"}, "{\"version\":\"" QSMON_VERSION "\"}\n"},
        {{L"--json", L"-V"}, "{\"version\":\"" QSMON_VERSION "\"}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.arguments.front()) + " ... (" + std::to_string(c.arguments.size()) + " words)");
        const ChildResult r = RunChild(Qssend(), c.arguments);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 0u) << r.err;
        EXPECT_TRUE(r.err.empty()) << r.err;
        if (c.out) {
            EXPECT_EQ(r.out, c.out);
            continue;
        }
        EXPECT_EQ(r.out.rfind("usage: qssend --server NAME --command C", 0), 0u) << r.out;
        // The first usage case sets the text and is then compared with itself; the real
        // comparisons begin with the second.
        if (usage.empty())
            usage = r.out;
        EXPECT_EQ(r.out, usage);
    }
    // Goes through the table that qssend itself uses, so a new exit code is looked for without a
    // change here. The spaces around the number and the newline after the meaning tie the match to
    // a whole entry.
    for (const qssend::ExitCodeInfo& exit : qssend::kExitCodes)
        EXPECT_NE(usage.find(" " + std::to_string(exit.code) + " " + exit.meaning + "\n"), std::string::npos)
            << exit.code << "\n" << usage;
}

// The same request and the same answer, whatever the order of the options
// and however a value is joined to its option.
TEST(Qssend, TakesItsOptionsInAnyOrder)
{
    LayoutServer server(L"qssend-order");
    ASSERT_TRUE(server.registered());
    const std::wstring name = server.name();
    // The third list also joins values with an equals sign, gives the command as 2 instead of its
    // name and adds --json. None of these may change the request or the output of a send.
    const std::vector<std::wstring> orders[] = {
        {L"--server", name, L"--command", L"tapecheck", L"--title", L"T", L"--param1", L"1", L"--timeout-ms", L"9000"},
        {L"--param1", L"1", L"--timeout-ms", L"9000", L"--title", L"T", L"--command", L"tapecheck", L"--server", name},
        {L"--title=T", L"--json", L"--param1=1", L"--server=" + name, L"--command=2", L"--timeout-ms=9000"},
    };
    std::string firstOut;
    std::vector<uint8_t> firstRequest;
    for (const auto& arguments : orders) {
        const size_t before = server.ReceivedCount();
        const ChildResult r = RunChild(Qssend(), arguments);
        ASSERT_TRUE(r.finished);
        ASSERT_EQ(r.exitCode, 0u) << r.err;
        ASSERT_EQ(server.ReceivedCount(), before + 1);
        const std::vector<uint8_t> request = server.Requests().back().buffer;
        // An empty firstOut marks the first order; its output and request become the measure for
        // the others. No --param2 is given, so bIdentity is 0 and no names are printed.
        if (firstOut.empty()) {
            firstOut = r.out;
            firstRequest = request;
            EXPECT_EQ(Trimmed(r.out), "{\"nResult\":1,\"nAnswer\":1,\"bIdentity\":0}");
        }
        EXPECT_EQ(r.out, firstOut);
        // Compares the whole buffers, not only the fields that were set, so a stray byte left by
        // one of the orders is noticed.
        EXPECT_TRUE(request == firstRequest);
    }
}

// Every mode that prints a result prints it as JSON lines with --json.
TEST(Qssend, PrintsJsonInEveryModeThatPrintsAResult)
{
    // The command list: one object per command, in the table's order.
    ChildResult r = RunChild(Qssend(), {L"--json", L"--list-commands"});
    ASSERT_EQ(r.exitCode, 0u) << r.err;
    size_t i = 0;
    for (size_t at = 0, end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1, ++i) {
        JsonValue line;
        ASSERT_TRUE(ParseJson(r.out.substr(at, end - at), &line)) << r.out.substr(at, end - at);
        // Has to come before kCommandTable[i] is read: a line too many would otherwise index
        // behind the table.
        ASSERT_LT(i, std::size(kCommandTable));
        const JsonValue* name = line.Find("name");
        const JsonValue* code = line.Find("code");
        const JsonValue* response = line.Find("response");
        ASSERT_TRUE(name && code && response);
        EXPECT_EQ(name->text, kCommandTable[i].name);
        EXPECT_EQ(code->integer, kCommandTable[i].code);
        // The names of the fields come as one text; nResult leads it for every command.
        EXPECT_EQ(response->text.rfind("nResult", 0), 0u);
    }
    // The loop itself would accept a list that stops early, even an empty one. This check asks for
    // all the rows.
    EXPECT_EQ(i, std::size(kCommandTable));

    // The summary: an object per command, then the counts of lines.
    const TempFile trace(L"qssend-json", L".jsonl");
    ASSERT_TRUE(WriteWholeFile(trace.Path(), std::string("{\"cmd\":4,\"response\":{\"nResult\":0},\"us\":1500}\n"
                                                         "{\"cmd\":4,\"resp\n")));
    r = RunChild(Qssend(), {L"--json", L"--trace-summary", trace.Path()});
    ASSERT_EQ(r.exitCode, 0u) << r.err;
    // With a single usable request its 1500 microseconds are the minimum, the median, the 99th
    // percentile and the maximum at once. Unlike in the table for people, times stay in whole
    // microseconds. The second line is cut short and counts as not understood.
    EXPECT_EQ(r.out,
              "{\"cmd\":4,\"name\":\"getidentity\",\"count\":1,\"nresult0\":1,\"min_us\":1500,\"median_us\":1500,"
              "\"p99_us\":1500,\"max_us\":1500}\n"
              "{\"lines\":2,\"not_understood\":1}\n");

    // A send and a start print JSON with or without it.
    LayoutServer server(L"qssend-json-send");
    ASSERT_TRUE(server.registered());
    for (bool json : {false, true}) {
        std::vector<std::wstring> arguments = {L"--server", server.name(), L"--command", L"getcancel", L"--param1",
                                               L"1"};
        // The option goes in front of all the others; the output must be the same text with it and
        // without it.
        if (json)
            arguments.insert(arguments.begin(), L"--json");
        r = RunChild(Qssend(), arguments);
        EXPECT_EQ(r.exitCode, 0u) << r.err;
        EXPECT_EQ(r.out, "{\"nResult\":1,\"nStatus\":1}\n");
    }
}

// The files qssend reads, and the names it serves, when they cannot be
// used: exit code 2 and the reason, on one line.
TEST(Qssend, TellsWhyAFileCannotBeUsed)
{
    TempFolder folder(L"qssend-files");
    const std::wstring missing = folder.Path() + L"\\missing.jsonl";
    const std::wstring large = folder.Path() + L"\\large.bin";
    // One byte over the limit: 1048576 + 1 gives the 1048577 in the expected message. The limit
    // concerns --raw only. The case that replays this file together with a missing one complains
    // about the missing one, not about the size.
    ASSERT_TRUE(WriteWholeFile(large, std::string((1u << 20) + 1, '\x08')));
    const std::wstring held = folder.Path() + L"\\held.bin";
    ASSERT_TRUE(WriteWholeFile(held, std::string(8, '\x08')));
    // A share mode of 0 refuses every other attempt to open the file for as long as this handle is
    // open, so holder has to live until the cases are done.
    const CHandle holder(CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder);
    const std::string missingText = Narrow(missing);
    const struct {
        std::vector<std::wstring> arguments;
        // The reason for the held file ends with a space because the system's own words follow,
        // and those depend on the language of Windows. The last check of the loop looks at what
        // follows.
        std::string reason;
    } cases[] = {
        {{L"--server", L"x", L"--raw", missing}, "cannot read " + missingText + ": not found"},
        {{L"--server", L"x", L"--raw", folder.Path()}, "cannot read " + Narrow(folder.Path()) + ": is a folder"},
        {{L"--server", L"x", L"--raw", large},
         "cannot read " + Narrow(large) + ": too large: 1048577 bytes, the limit is 1048576"},
        {{L"--server", L"x", L"--raw", held}, "cannot read " + Narrow(held) + ": "},
        {{L"--trace-summary", missing}, "cannot read " + missingText + ": not found"},
        {{L"--trace-summary", folder.Path()}, "cannot read " + Narrow(folder.Path()) + ": is a folder"},
        {{L"--replay", large, missing, L"--server", L"x"}, "cannot read " + missingText + ": not found"},
        {{L"--server", std::wstring(300, L'n'), L"--command", L"8"}, "cannot be served"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const ChildResult r = RunChild(Qssend(), c.arguments);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 2u);
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_EQ(r.err.rfind("qssend: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        // Asks for more than one character behind the reason, since the final newline is there in
        // any case. A message that ended after the colon would fail.
        if (c.reason.back() == ' ')
            EXPECT_GT(r.err.size(), r.err.find(c.reason) + c.reason.size() + 1) << "no reason: " << r.err;
    }
}

// A trace of which not one line can be used is a wrong file, not a
// passing run: an empty one, one of other lines, one in UTF-16.
TEST(Qssend, ExitsTwoWhenNotOneLineOfTheTraceCanBeUsed)
{
    // A real server, although nothing should reach it: the count of requests at the end of each
    // case shows that the trace was refused before anything was sent.
    LayoutServer server(L"qssend-unread");
    ASSERT_TRUE(server.registered());
    const TempFile trace(L"qssend-unread", L".jsonl");
    const std::string line = "{\"time\":\"2026-12-17T07:32:35.662Z\",\"cmd\":8,\"request\":{},"
                             "\"response\":{\"nResult\":1},\"us\":387}\n";
    // Starts with the byte order mark of little-endian UTF-16; the loop then adds a zero byte
    // after each character. The newline becomes the bytes 0A 00, so a reader that cuts at 0A finds
    // one line and then the lone zero as another: the 2 lines read of the summary.
    std::string utf16 = "\xFF\xFE";
    for (char c : line)
        utf16 += std::string(1, c) + '\0';
    const struct {
        const char* what;
        std::string text;
        // The two modes word the count differently. The second text has one line that is no JSON
        // and one that is JSON but lacks the response, and both count.
        const char* summaryReason;
        const char* replayReason;
    } cases[] = {
        {"empty", "", "(0 lines read)", "(0 skipped)"},
        {"other lines", "not a trace\n{\"cmd\":8}\n", "(2 lines read)", "(2 skipped)"},
        {"UTF-16", utf16, "(2 lines read)", "UTF-16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteWholeFile(trace.Path(), c.text));
        ChildResult r = RunChild(Qssend(), {L"--trace-summary", trace.Path()});
        EXPECT_EQ(r.exitCode, 2u) << r.out << r.err;
        EXPECT_NE(r.err.find("qssend: not one line of the trace is understood"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.summaryReason), std::string::npos) << r.err;
        r = RunChild(Qssend(), {L"--replay", trace.Path(), L"--server", server.name()});
        EXPECT_EQ(r.exitCode, 2u) << r.out << r.err;
        EXPECT_NE(r.err.find("qssend: not one line of the trace can be replayed"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.replayReason), std::string::npos) << r.err;
        EXPECT_EQ(server.ReceivedCount(), 0u);
    }
}

// A recorded pause longer than the bound (a line dated in 9999) is cut to
// it and told; --fast makes none.
TEST(Qssend, CutsARecordedPauseToItsBound)
{
    LayoutServer server(L"qssend-pause");
    ASSERT_TRUE(server.registered());
    const TempFile trace(L"qssend-pause", L".jsonl");
    const auto nop = [](const char* time) {
        return std::string("{\"time\":\"") + time +
               "\",\"cmd\":8,\"request\":{},\"response\":{\"nResult\":1},\"us\":1000}\n";
    };
    // The pause is the time between the two lines less the time the request took: the dates lie
    // 251604808044000 ms apart, and the 1000 microseconds of "us" take off 1 ms, which gives the
    // 251604808043999 expected below.
    ASSERT_TRUE(WriteWholeFile(trace.Path(), nop("2026-12-17T07:32:35.000Z") + nop("9999-12-31T23:59:59.000Z")));
    const struct {
        std::vector<std::wstring> options;
        const char* second;  // how the second line begins, after its time
        // A bound of 0 leaves no pause either, but there the pause was cut, so it is counted and
        // told. With --fast no pause is planned, so there is nothing to cut and cut_from_ms is
        // absent.
        size_t cut;
    } cases[] = {
        {{L"--max-pause-ms", L"300"}, "\"cmd\":8,\"name\":\"nop\",\"wait_ms\":300,\"cut_from_ms\":251604808043999,", 1},
        {{L"--max-pause-ms=0"}, "\"cmd\":8,\"name\":\"nop\",\"wait_ms\":0,\"cut_from_ms\":251604808043999,", 1},
        {{L"--fast", L"--max-pause-ms", L"300"}, "\"cmd\":8,\"name\":\"nop\",\"wait_ms\":0,\"recorded\"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.options.front()));
        std::vector<std::wstring> arguments = {L"--replay", trace.Path(), L"--server", server.name(), L"--json"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        // A time limit of its own: an uncut pause would last for thousands of years, so a qssend
        // that ignores the bound is stopped here and the case fails.
        const ChildResult r = RunChild(Qssend(), arguments, 30000);
        ASSERT_TRUE(r.finished) << "the pause was not cut";
        EXPECT_EQ(r.exitCode, 0u) << r.out << r.err;
        EXPECT_NE(r.out.find("\"time\":\"9999-12-31T23:59:59.000Z\"," + std::string(c.second)), std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("\"pauses_cut\":" + std::to_string(c.cut) + "}"), std::string::npos) << r.out;
        // Holds in both directions: a cut must be told on standard error, and without a cut
        // nothing may be said of one.
        EXPECT_EQ(r.err.find("is cut to") != std::string::npos, c.cut > 0) << r.err;
    }
}

// A test build of qssend whose allocations fail past a limit: running out
// of memory ends it with its own exit code and one line, not the runtime's
// abort.
TEST(Qssend, EndsWithItsOwnCodeWhenMemoryRunsOut)
{
    const TempFile trace(L"qssend-memory", L".jsonl");
    // One hundred thousand short lines, each with a duration of its own. The durations have to be
    // kept for the median and the percentile, so the memory needed grows with the number of lines.
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "{\"cmd\":8,\"response\":{\"nResult\":1},\"us\":" + std::to_string(i) + "}\n";
    ASSERT_TRUE(WriteWholeFile(trace.Path(), text));
    const struct {
        const wchar_t* limit;
        DWORD exitCode;
    } cases[] = {
        {L"67108864", 0},  // enough
        {L"524288", 4},    // not for the durations of 100,000 requests
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.limit));
        // The child inherits this process's environment, which is how the limit reaches it. It is
        // taken away again right after the run and before any check that could leave the test, or
        // later children would get it too.
        ASSERT_TRUE(SetEnvironmentVariableW(L"QSSEND_ALLOCATION_LIMIT", c.limit));
        const ChildResult r = RunChild(ProgramPath(L"qssend_lowmemory.exe"), {L"--trace-summary", trace.Path()});
        SetEnvironmentVariableW(L"QSSEND_ALLOCATION_LIMIT", nullptr);
        ASSERT_TRUE(r.finished) << r.Describe();
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        if (c.exitCode == 0) {
            EXPECT_NE(r.out.find("100000 lines read, 0 not understood"), std::string::npos) << r.out;
        } else {
            // Nothing may be printed when memory runs out, so a half-finished table cannot be
            // mistaken for a result.
            EXPECT_TRUE(r.out.empty()) << r.out;
            EXPECT_EQ(r.err, "qssend: out of memory\n");
        }
    }
}

// The largest working set of a process, read from outside; 0 when it
// cannot be read (a process that has ended, under some systems).
SIZE_T PeakWorkingSet(HANDLE process)
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    // The system keeps this peak itself, so a high point between two readings is not lost; a later
    // reading simply includes it.
    return GetProcessMemoryInfo(process, &counters, sizeof counters) ? counters.PeakWorkingSetSize : 0;
}

// A trace of 60 MiB replays and sums up in the same small memory as a short
// one: the lines are read as they go. Figures printed; the bound checked.
TEST(Qssend, ReplaysAndSumsUpALongTraceInBoundedMemory)
{
    const size_t kTraceBytes = 60u << 20;
    // Keeping the text of the long trace alone would take 60 of these 64 MiB, before the program's
    // own code and buffers. The trace must stay large against the bound, or the check says
    // nothing.
    const SIZE_T kBoundBytes = 64u << 20;
    LayoutServer server(L"qssend-long", false);
    ASSERT_TRUE(server.registered());
    TempFolder folder(L"qssend-long");
    // For the summary, short lines: many requests. For the replay, long
    // lines (a member the replay passes over): fewer requests to send.
    const auto traceOf = [](size_t bytes, size_t padding) {
        const std::string line = "{\"time\":\"2026-12-17T07:32:35.662Z\",\"cmd\":8,\"request\":{},\"note\":\"" +
                                 std::string(padding, 'n') + "\",\"response\":{\"nResult\":1},\"us\":387}\n";
        std::string text;
        // The text passes the wanted size by less than one line, so with this reserve it is never
        // moved while it grows.
        text.reserve(bytes + line.size());
        while (text.size() < bytes)
            text += line;
        // The text consists of whole equal lines, so the division gives their exact number.
        // Without padding a line has 101 bytes and 60 MiB take 622917 of them; with 32 KiB of
        // padding a line has 32869 bytes and 1915 are enough.
        return std::make_pair(text, text.size() / line.size());
    };
    const struct {
        const char* what;
        size_t padding;
        // The path goes to the end of the list, so the option that takes the file has to be the
        // last one here.
        std::vector<std::wstring> arguments;  // the trace's path is added
    } cases[] = {
        {"summary", 0, {L"--trace-summary"}},
        {"replay", 32 << 10, {L"--server", server.name(), L"--fast", L"--json", L"--replay"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring path = folder.Path() + L"\\long.jsonl";
        size_t requests = 0;
        SIZE_T peaks[2] = {};
        // Run 0 uses a trace of 64 KiB and run 1 one of 60 MiB, written to the same path. Only the
        // second is held to the bound; the first gives the figure to compare it with.
        for (int run = 0; run < 2; ++run) {
            {
                // The inner block frees the text, 60 MiB in the second run, before qssend is
                // started; only the number of lines is kept.
                auto [text, count] = traceOf(run ? kTraceBytes : 64 << 10, c.padding);
                ASSERT_TRUE(WriteWholeFile(path, text));
                requests = count;
            }
            std::vector<std::wstring> arguments = c.arguments;
            arguments.push_back(path);
            SIZE_T peak = 0;
            // The largest reading is kept, as a reading taken when the process has just ended may
            // be 0 and must not replace an earlier one.
            const ChildResult r = RunChildWatched(Qssend(), arguments, 240000 * kWaitScale, 10,
                                                  [&](HANDLE process) { peak = std::max(peak, PeakWorkingSet(process)); });
            ASSERT_TRUE(r.finished) << r.Describe();
            ASSERT_EQ(r.exitCode, 0u) << r.err.substr(0, 2000);
            // The padding tells the two cases apart: the replay has some and reports in JSON, the
            // summary has none and reports in words. The count proves that the trace was worked
            // through to its end and not dropped early to save memory.
            const std::string counted =
                c.padding ? "\"replayed\":" + std::to_string(requests) : std::to_string(requests) + " lines read";
            // A failure shows just the last 500 characters, where the summary stands; the minimum
            // keeps the start from going below zero for a shorter output.
            EXPECT_NE(r.out.find(counted), std::string::npos) << r.out.substr(r.out.size() - std::min<size_t>(r.out.size(), 500));
            peaks[run] = peak;
        }
        std::printf("[ FIGURE ] %s: peak working set %zu KiB for a 64 KiB trace, %zu KiB for a 60 MiB one "
                    "(%zu requests; the bound %zu KiB)\n",
                    c.what, static_cast<size_t>(peaks[0] >> 10), static_cast<size_t>(peaks[1] >> 10), requests,
                    static_cast<size_t>(kBoundBytes >> 10));
        // Zero means that no reading succeeded. It would pass the comparison with the bound, so it
        // has to be ruled out first.
        ASSERT_GT(peaks[1], 0u) << "the working set cannot be read";
        EXPECT_LT(peaks[1], kBoundBytes);
    }
}

}  // namespace
