// qssend driven as a separate process against a server hosted here: its
// arguments, the request it builds, the JSON it prints, its exit codes, and
// --start. Its replays against real monitors: qssend_replay_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <iterator>
#include <sstream>

#include "base/handle.h"
#include "support/ui/child_process.h"
#include "support/ui/paths.h"
#include "support/ui/temp_files.h"
#include "support/ui/text.h"
#include "hosted_server.h"
#include "protocol/lmcommands.h"
#include "protocol/lmfields.h"

namespace {

using namespace relaytest;
using qsui::ChildResult;
using qsui::Narrow;
using qsui::ProgramPath;
using qsui::RunChild;
using qsui::TempFile;
using qsui::TempFolder;

const std::u16string kUser = u"us\"er\\\n中\x01\xD83D\xDE00\xDC00";
const char kUserJson[] = "\"us\\\"er\\\\\\n中\\u0001\xF0\x9F\x98\x80\\udc00\"";

// Answers with nResult 1 for known codes and fills the command's response
// layout from the request: nParam1 -> nAnswer or nStatus, nParam2 ->
// bIdentity, szTitle -> the computer name, and kUser as the user name.
void LayoutResponder(const uint8_t* bytes, LMRESPONSE& response)
{
    LMREQUEST request;
    std::memcpy(&request, bytes, sizeof request);
    const LMPAYLOAD_PARAMS& p = request.u.params;
    response.nResult = IsKnownCommand(request.nCommand) ? 1 : 0;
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

std::wstring Qssend() { return ProgramPath(L"qssend.exe"); }

std::string Trimmed(std::string text)
{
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

class QssendBadArguments : public ::testing::TestWithParam<std::vector<std::wstring>> {};

TEST_P(QssendBadArguments, AreRejectedWithUsage)
{
    const ChildResult r = RunChild(Qssend(), GetParam());
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 2u);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("qssend: "), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Qssend, QssendBadArguments, ::testing::ValuesIn(kBadArguments));

// The names qssend gives the command codes, as the README lists them.
const struct {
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
    const ChildResult r = RunChild(Qssend(), {L"--trace-summary", path, older});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0u) << r.err;
    EXPECT_EQ(r.out,
              "command             code  count  nResult 0    min ms  median ms    p99 ms    max ms\n"
              "getidentity            4      2          1     0.387      0.387     1.500     1.500\n"
              "3 lines read, 1 not understood\n");
    EXPECT_TRUE(r.err.empty());
}

TEST(Qssend, ListsEveryCommandWithItsNameCodeAndResponseFields)
{
    int known = 0;
    for (int code = -1; code <= 300; ++code)
        known += IsKnownCommand(code) ? 1 : 0;
    ASSERT_EQ(known, static_cast<int>(std::size(kCommandNames))) << "a known command without a name";

    const ChildResult r = RunChild(Qssend(), {L"--list-commands"});
    ASSERT_TRUE(r.finished);
    ASSERT_EQ(r.exitCode, 0u) << r.err;
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(r.out.substr(at, end - at));
    ASSERT_EQ(lines.size(), std::size(kCommandNames) + 1) << r.out;
    EXPECT_EQ(lines[0].rfind("name ", 0), 0u) << lines[0];
    for (size_t i = 0; i < std::size(kCommandNames); ++i) {
        // name, code, then the fields, in columns
        std::istringstream line(lines[i + 1]);
        std::string name;
        int code = 0;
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
        const auto line = std::find_if(lines.begin() + 1, lines.end(), [&](const std::string& l) {
            std::istringstream in(l);
            std::string name;
            int code = 0;
            return (in >> name >> code) && code == layout.code;
        });
        ASSERT_NE(line, lines.end()) << layout.code;
        const std::string fields = layout.fields;
        EXPECT_EQ(line->size() >= fields.size() ? line->substr(line->size() - fields.size()) : *line, fields);
    }
}

// A command's name, and its number, send the same code and print the same
// answer; names in any case.
struct NamedCode {
    std::wstring name;
    int32_t code;
};

void PrintTo(const NamedCode& c, std::ostream* os)
{
    *os << Narrow(c.name);
}

std::vector<NamedCode> NamedCodes()
{
    std::vector<NamedCode> cases;
    for (const auto& named : kCommandNames)
        cases.push_back({named.name, named.code});
    cases.push_back({L"TapeCheck", 2});
    cases.push_back({L"SHUTDOWN", 255});
    return cases;
}

class QssendCommandNames : public ::testing::TestWithParam<NamedCode> {};

TEST_P(QssendCommandNames, AreTakenAsWellAsNumbers)
{
    const NamedCode& c = GetParam();
    HostedServer::Options options;
    options.responder = LayoutResponder;
    HostedServer server(UniqueName(L"qssend-names"), options);
    ASSERT_TRUE(server.registered());
    auto run = [&](const std::wstring& command, int32_t* sentCode) {
        const size_t before = server.ReceivedCount();
        const ChildResult r =
            RunChild(Qssend(), {L"--server", server.name(), L"--command", command, L"--param1", L"1"});
        EXPECT_TRUE(r.started && r.finished && r.outputClosed) << Narrow(command) << ": " << r.Describe();
        EXPECT_EQ(r.exitCode, 0u) << Narrow(command) << ": " << r.err;
        *sentCode = -1;
        if (server.ReceivedCount() == before + 1)
            std::memcpy(sentCode, server.Requests().back().buffer.data(), sizeof *sentCode);
        return Trimmed(r.out);
    };
    int32_t byName = 0;
    int32_t byNumber = 0;
    const std::string jsonByName = run(c.name, &byName);
    const std::string jsonByNumber = run(std::to_wstring(c.code), &byNumber);
    EXPECT_EQ(byName, c.code);
    EXPECT_EQ(byNumber, c.code);
    EXPECT_EQ(jsonByName, jsonByNumber);
}

INSTANTIATE_TEST_SUITE_P(Qssend, QssendCommandNames, ::testing::ValuesIn(NamedCodes()),
                         [](const ::testing::TestParamInfo<NamedCode>& info) {
                             return Narrow(info.param.name);
                         });

TEST(Qssend, ExitsThreeWhenNoAnswerComes)
{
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
        const ChildResult r =
            RunChild(Qssend(), {L"--server", c.server, L"--command", c.command, L"--timeout-ms", L"500"});
        ASSERT_TRUE(r.finished) << c.what;
        EXPECT_EQ(r.exitCode, 3u) << c.what;
        EXPECT_TRUE(r.out.empty()) << c.what;
        // One clear line.
        EXPECT_EQ(r.err.find("qssend: "), 0u) << c.what;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << c.what << ": " << r.err;
    }
}

TEST(Qssend, PrintsTheFieldsOfTheCommandsResponseLayout)
{
    HostedServer::Options options;
    options.responder = LayoutResponder;
    HostedServer server(UniqueName(L"qssend-json"), options);
    ASSERT_TRUE(server.registered());
    const std::string user = kUserJson;
    const struct {
        int command;
        std::vector<std::wstring> fields;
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
        std::vector<std::wstring> arguments = {L"--server", server.name(), L"--command", std::to_wstring(c.command)};
        arguments.insert(arguments.end(), c.fields.begin(), c.fields.end());
        const ChildResult r = RunChild(Qssend(), arguments);
        ASSERT_TRUE(r.finished) << "command " << c.command;
        EXPECT_EQ(r.exitCode, 0u) << "command " << c.command << ": " << r.err;
        EXPECT_EQ(Trimmed(r.out), c.json) << "command " << c.command;
    }
}

TEST(Qssend, BuildsTheRequestFromTheFieldsInTheOrderGiven)
{
    HostedServer server(UniqueName(L"qssend-request"));
    ASSERT_TRUE(server.registered());

    auto sent = [&](std::vector<std::wstring> fields) -> LMREQUEST {
        const size_t before = server.ReceivedCount();
        std::vector<std::wstring> arguments = {L"--server", server.name()};
        arguments.insert(arguments.end(), fields.begin(), fields.end());
        const ChildResult r = RunChild(Qssend(), arguments);
        EXPECT_EQ(r.exitCode, 0u) << r.err;
        LMREQUEST request;
        std::memset(&request, 0xCC, sizeof request);
        const std::vector<Received> all = server.Requests();
        EXPECT_EQ(all.size(), before + 1);
        if (all.size() == before + 1) {
            EXPECT_EQ(all.back().frameLength, LM_REQUEST_SIZE);
            std::memcpy(&request, all.back().buffer.data(), sizeof request);
        }
        return request;
    };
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
        expected.u.params.nParam3 = -2147483647 - 1;
        expected.u.params.nParam4 = -1;
        expectBytes(sent({L"--command", L"2", L"--title", L"T", L"--param1", L"-1", L"--param2", L"0x7FFFFFFF",
                          L"--param3", L"-2147483648", L"--param4", L"0xffffffff"}),
                    expected, "parameters");
    }
    {
        LMREQUEST expected = zeroRequest(18);
        expected.u.forward.nWParam = -5;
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
        expected = zeroRequest(18);
        WriteField(expected.u.params.szTitle, u"abc");
        expectBytes(sent({L"--command", L"18", L"--wparam", L"5", L"--title", L"abc"}), expected, "wparam, then title");
    }
    {
        const std::wstring longTitle(300, L'长');
        LMREQUEST expected = zeroRequest(13);
        WriteField(expected.u.params.szTitle, std::u16string(LM_TITLE_CHARS - 1, u'长'));
        expectBytes(sent({L"--command", L"13", L"--title", longTitle}), expected, "title cut to its field");
    }
}

TEST(Qssend, SendsARawFrameUnchanged)
{
    HostedServer::Options options;
    options.responder = LayoutResponder;
    HostedServer server(UniqueName(L"qssend-raw"), options);
    ASSERT_TRUE(server.registered());
    const TempFile frameFile(L"qssend-raw", L".bin");
    const std::wstring& path = frameFile.Path();

    const struct {
        std::vector<uint8_t> frame;
        std::vector<std::wstring> extra;
        int exitCode;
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
        if (c.exitCode == 0) {
            ASSERT_EQ(server.ReceivedCount(), before + 1);
            const Received last = server.Requests().back();
            EXPECT_EQ(last.frameLength, c.frame.size());
            EXPECT_TRUE(std::equal(c.frame.begin(), c.frame.end(), last.buffer.begin()));
        }
    }
}

TEST(Qssend, StartsAMonitorAndWaitsUntilItAnswers)
{
    const std::wstring host = ProgramPath(L"relay_echo_host.exe");
    const std::wstring name = UniqueName(L"qssend start \"quoted\"");
    const ChildResult started = RunChild(Qssend(), {L"--start", host, L"--server", name, L"--timeout-ms", L"30000"});
    ASSERT_TRUE(started.finished);
    ASSERT_TRUE(started.outputClosed) << "the monitor holds on to qssend's output";
    ASSERT_EQ(started.exitCode, 0u) << started.err;
    const std::string out = Trimmed(started.out);
    ASSERT_EQ(out.rfind("{\"pid\":", 0), 0u) << out;
    const DWORD pid = static_cast<DWORD>(std::stoul(out.substr(7)));
    const CHandle process(OpenProcess(SYNCHRONIZE, FALSE, pid));
    ASSERT_TRUE(process) << "the monitor should still run";

    // The name on its command line is the one it serves; another server of
    // that name, even in another process, is refused.
    EXPECT_EQ(RtouInitServerW(name.c_str()), nullptr);

    const ChildResult stop = RunChild(Qssend(), {L"--server", name, L"--command", L"255"});
    EXPECT_EQ(stop.exitCode, 0u) << stop.err;
    EXPECT_EQ(WaitForSingleObject(process.Get(), 30000), WAIT_OBJECT_0);
}

// A program that cannot be run is a bad argument, told with the system's
// reason; one that runs and does not serve is a start without an answer.
TEST(Qssend, StartFailsWithTheReason)
{
    TempFolder folder(L"qssend-start");
    const struct {
        const char* what;
        std::wstring program;
        std::wstring name;
        DWORD exitCode;
        const char* reason;
    } cases[] = {
        {"no such program", ProgramPath(L"no-such-program.exe"), UniqueName(L"start-missing"), 2,
         "no-such-program.exe: not found"},
        {"a folder", folder.Path(), UniqueName(L"start-folder"), 2, "cannot start "},
        {"a program that ends at once", Qssend(), UniqueName(L"start-ends"), 3, "ended"},
        {"a monitor that never serves", ProgramPath(L"relay_echo_host.exe"),
         L"mute:" + UniqueName(L"start-mute"), 3, "in time"},
    };
    for (const auto& c : cases) {
        const ChildResult r =
            RunChild(Qssend(), {L"--start", c.program, L"--server", c.name, L"--timeout-ms", L"1500"});
        ASSERT_TRUE(r.finished) << c.what;
        ASSERT_TRUE(r.outputClosed) << c.what << ": the monitor holds on to qssend's output";
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what;
        EXPECT_TRUE(r.out.empty()) << c.what;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.what << ": " << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << c.what << ": " << r.err;
    }
}

}  // namespace
