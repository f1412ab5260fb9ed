// The monitor process end to end: start-up from the command line, the frame
// rules of every notification, the commands of the spine, and shutdown.
// Relay calls are observed through the recording relay in bin/recording.
#include <gtest/gtest.h>

#include <windows.h>
#include <wtsapi32.h>

#include <algorithm>
#include <cstring>

#include "protocol/lmfields.h"
#include "relay/qsrelay.h"
#include "support/text.h"
#include "tools/driver/child_process.h"
#include "tools/driver/identity.h"
#include "tools/driver/paths.h"
#include "tools/driver/qsmon_process.h"
#include "tools/driver/raw_pipe.h"
#include "tools/driver/relay_log.h"
#include "tools/driver/relay_sender.h"
#include "tools/driver/requests.h"
#include "uiharness/gtest_support.h"
#include "uiharness/sequence.h"

using namespace qsui;

namespace {

// The copy of the monitor that works with the recording relay. The Recorded tests start this one,
// because they read the relay's call log afterwards.
std::wstring RecordingExe()
{
    return ProgramPath(L"recording\\qsmon.exe");
}

// A monitor on a fresh server name, serving until the test ends.
class Monitor : public ::testing::Test {
protected:
    // Fatal, so a monitor that does not start keeps the test body from running, and the tests can
    // send requests at once.
    void SetUp() override { ASSERT_TRUE(Succeeded(qsmon_.Start())); }
    void TearDown() override
    {
        // TearDown also runs after a failed start or a failed test, and then there may be no
        // process left to end. Otherwise each test finishes by checking that command 255 still
        // ends the monitor.
        if (qsmon_.IsRunning()) {
            EXPECT_TRUE(Succeeded(qsmon_.Shutdown())) << "the monitor did not end after command 255";
        }
    }

    // Sends the request; the response when one of 1036 bytes came back.
    ::testing::AssertionResult Answered(const LMREQUEST& request, LMRESPONSE* response)
    {
        // *response is written only when a reply has arrived; on failure it keeps the caller's
        // contents. The description of the failure travels in the result, so ASSERT_TRUE at the
        // call prints it.
        const Reply reply = qsmon_.Send(request);
        if (!reply.Arrived())
            return ::testing::AssertionFailure() << reply.Describe();
        *response = reply.response;
        return ::testing::AssertionSuccess();
    }
    const std::wstring& server() const { return qsmon_.ServerName(); }

    // googletest builds a new fixture for each test, so no test sees a monitor that another one
    // has used.
    QsmonProcess qsmon_;
};

bool AllZero(const void* p, size_t n)
{
    const auto* b = static_cast<const uint8_t*>(p);
    return std::all_of(b, b + n, [](uint8_t v) { return v == 0; });
}

struct CodeCase {
    int32_t code;
    int32_t nResult;
};

TEST_F(Monitor, CommandCodesWithoutABranchAnswerZeroAndNothingElse)
{
    // LMCMD_NOP is the one code here that answers 1, which shows that a 0 from the others is not
    // just the answer to everything. The rest include both neighbours of the shutdown command 255,
    // a negative code and the two ends of the int32_t range.
    const CodeCase cases[] = {{LMCMD_NOP, 1}, {0, 0}, {9, 0}, {16, 0}, {27, 0}, {254, 0}, {256, 0}, {-1, 0},
                              {INT32_MIN, 0}, {INT32_MAX, 0}};
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.code);
        LMRESPONSE r;
        std::memset(&r, 0xCC, sizeof r);
        // The title and the four parameters are not zero, so an answer that carried any of them
        // back would fail the AllZero check below.
        ASSERT_TRUE(Answered(MakeTitledRequest(c.code, L"title", 1, 2, 3, 4), &r));
        EXPECT_EQ(r.nResult, c.nResult);
        EXPECT_TRUE(AllZero(&r.u, sizeof r.u)) << "bytes after nResult are cleared";
    }
}

TEST_F(Monitor, IdentityQueryPutsComputerAndUserAtTheirOffsets)
{
    wchar_t computer[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    ASSERT_TRUE(GetComputerNameW(computer, &size));
    const std::wstring user = SessionUserName();
    ASSERT_FALSE(user.empty());

    std::vector<uint8_t> raw;
    LMREQUEST request = MakeRequest(LMCMD_GETIDENTITY);
    // Takes the raw bytes of the answer instead of an LMRESPONSE, so the offsets are checked as
    // fixed numbers and not through the struct's own layout.
    ASSERT_EQ(SendFrame(server(), &request, sizeof request, &raw), RTOU_OK);
    // The 1036 bytes are a 4-byte result, 512 bytes from offset 4 and 520 bytes from offset 516,
    // which is room for 256 and 260 UTF-16 units. The length is checked first because the reads
    // below rely on it.
    ASSERT_EQ(raw.size(), 1036u);
    int32_t result;
    std::memcpy(&result, raw.data(), 4);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(raw.data() + 4)), computer);
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(raw.data() + 516)), user);
}

struct FrameCase {
    size_t length;
    bool answered;
};

TEST_F(Monitor, FramesOutsideTheLimitsAreRejectedAndServingGoesOn)
{
    // A frame is answered from 4 bytes, the size of the command code alone, up to 4096. The cases
    // 3 and 4, and 4096 and 4097, sit on the two edges.
    const FrameCase cases[] = {{0, false}, {1, false}, {2, false}, {3, false}, {4, true},
                               {1544, true}, {4096, true}, {4097, false}, {20000, false}};
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.length);
        std::vector<uint8_t> frame(c.length, 0);
        // A frame shorter than 4 bytes has no room for the command. Longer ones carry LMCMD_NOP
        // and zeros, so only the length decides whether they are answered.
        if (c.length >= 4) {
            const int32_t nop = LMCMD_NOP;
            std::memcpy(frame.data(), &nop, 4);
        }
        RawPipe pipe(server());
        ASSERT_TRUE(pipe.Connected());
        std::vector<uint8_t> response;
        const bool answered = pipe.Transact(frame, &response, 3000);
        EXPECT_EQ(answered, c.answered);
        if (answered) {
            ASSERT_EQ(response.size(), 1036u);
            int32_t result;
            std::memcpy(&result, response.data(), 4);
            EXPECT_EQ(result, 1);
        }
        LMRESPONSE r{};
        // Sent after each case over a connection of its own, while the raw pipe is still open. It
        // shows that a rejected frame does not stop the monitor from serving others.
        ASSERT_TRUE(Answered(MakeRequest(LMCMD_NOP), &r)) << "the next request is served";
        EXPECT_EQ(r.nResult, 1);
    }
}

TEST_F(Monitor, StringsWithoutTerminatingZeroAreServed)
{
    // Every byte set: no string field carries its zero. Commands of each
    // layout that do not wait for the operator.
    const CodeCase cases[] = {{LMCMD_NOP, 1}, {LMCMD_GETIDENTITY, 1}, {LMCMD_VIEWERCLOSED, 1}, {100, 0}};
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.code);
        // 0x41 in every byte leaves no zero in the frame. The command code is then written over
        // the first four bytes, so only the fields behind it stay unterminated.
        std::vector<uint8_t> frame(1544, 0x41);
        std::memcpy(frame.data(), &c.code, 4);
        std::vector<uint8_t> response;
        ASSERT_EQ(SendFrame(server(), frame, &response), RTOU_OK);
        ASSERT_EQ(response.size(), 1036u);
        int32_t result;
        std::memcpy(&result, response.data(), 4);
        EXPECT_EQ(result, c.nResult);
    }
}

TEST_F(Monitor, ClientThatVanishesMidRequestCostsOnlyItsAnswer)
{
    // A NOP after each round proves that the monitor still serves before the next client
    // disappears.
    for (int i = 0; i < 20; ++i) {
        {
            // The inner block matters: its end destroys the pipe and closes the connection right
            // after the write, without reading an answer.
            RawPipe pipe(server());
            ASSERT_TRUE(pipe.Connected());
            LMREQUEST request = MakeRequest(LMCMD_GETIDENTITY);
            ASSERT_TRUE(pipe.Write(&request, sizeof request));
        }  // gone before its answer
        LMRESPONSE r{};
        ASSERT_TRUE(Answered(MakeRequest(LMCMD_NOP), &r));
        EXPECT_EQ(r.nResult, 1);
    }
    EXPECT_TRUE(qsmon_.IsRunning());
}

TEST_F(Monitor, SecondClientIsServedWhileTheFirstIsConnected)
{
    // This client connects and stays silent while another is served. A monitor that waited for it
    // would leave the NOP below without an answer.
    RawPipe first(server());
    ASSERT_TRUE(first.Connected());
    LMRESPONSE r{};
    ASSERT_TRUE(Answered(MakeRequest(LMCMD_NOP), &r));
    EXPECT_EQ(r.nResult, 1);
    LMREQUEST request = MakeRequest(LMCMD_NOP);
    // Four bytes, just the command code, are the shortest frame that is answered. The first client
    // sends it only now, to show that its connection still works after the other was served.
    std::vector<uint8_t> frame(reinterpret_cast<uint8_t*>(&request), reinterpret_cast<uint8_t*>(&request) + 4);
    std::vector<uint8_t> response;
    EXPECT_TRUE(first.Transact(frame, &response, 5000));
}

// ---- Start-up and shutdown, through the recording relay ----------------------

class Recorded : public ::testing::Test {
protected:
    // The recording monitor with commandLine as its whole command line,
    // logging to this test's log.
    static QsmonProcess::Options Recording(const std::wstring& commandLine, const RelayLogFile& log,
                                           EnvironmentOverrides environment = {})
    {
        // The environment is taken by value, so adding the log path does not change the caller's
        // list.
        environment.emplace_back(L"QSRELAY_LOG", log.Path());
        QsmonProcess::Options options;
        options.exePath = RecordingExe();
        // The monitor takes its whole command line as the server name, so the two are one value
        // here.
        options.serverName = commandLine;
        options.environment = environment;
        return options;
    }
    QsmonProcess::Options Recording(const std::wstring& commandLine) const { return Recording(commandLine, log_); }
    // The qualified name is needed: inside the class, CallsNamed means this member, which hides
    // the function in qsui.
    std::vector<LoggedCall> CallsNamed(const std::string& call) const { return qsui::CallsNamed(log_.Calls(), call); }

    RelayLogFile log_;  // first, so that it outlives the monitor
};

TEST_F(Recorded, CommandLineReachesTheRelayUnchanged)
{
    // The names contain spaces, quotes and a leading program path. Splitting the command line into
    // arguments or removing quotes would change each of them.
    const std::wstring names[] = {
        UniqueName(L"with spaces") + L" and more",
        L"\"" + UniqueName(L"quoted") + L"\" \"x\"",
        L"C:\\Program Files\\qsmon.exe " + UniqueName(L"path"),
    };
    for (const std::wstring& name : names) {
        SCOPED_TRACE(Utf8(name));
        // A new log for each name, so that calls[0] is the first call of this start and not of an
        // earlier one.
        RelayLogFile log;
        QsmonProcess qsmon(Recording(name, log));
        ASSERT_TRUE(Succeeded(qsmon.Start()));
        const std::vector<LoggedCall> calls = log.Calls();
        ASSERT_FALSE(calls.empty());
        ASSERT_EQ(calls[0].call, "RtouInitServerW");
        const std::string& line = calls[0].text;
        // The 6 is the length of " name=". The name itself contains spaces, so it is cut out
        // between the first " name=" and the last " ret=" of the line.
        size_t from = line.find(" name=") + 6, to = line.rfind(" ret=");
        EXPECT_EQ(line.substr(from, to - from), Utf8(name));
        EXPECT_TRUE(Succeeded(qsmon.Shutdown()));
    }
}

TEST_F(Recorded, RegistrationFailureEndsTheProcessWithOneServerClose)
{
    // Registration counts as successful only with 1. The value 2 is there because a plain test for
    // non-zero would take it for success.
    for (const wchar_t* value : {L"0", L"2"}) {
        SCOPED_TRACE(Utf8(value));
        RelayLogFile log;
        // A plain child process is enough, since this monitor is expected to end by itself and
        // never gets to serve a request.
        ChildProcess p;
        ASSERT_TRUE(Succeeded(p.Start(RecordingExe(), UniqueName(L"reg"),
                                      {{L"QSRELAY_LOG", log.Path()}, {L"QSRELAY_CALLBACK_RESULT", value}})));
        ASSERT_TRUE(p.WaitExit(kProcessWaitMs));
        const std::vector<LoggedCall> calls = log.Calls();
        ASSERT_FALSE(calls.empty());
        // The value returned by the first call identifies the server. The registration and the
        // close must both carry that same value.
        const std::string server = calls[0].Field("ret");
        const ExpectedCall expected[] = {
            {"RtouInitServerW", {}},
            {"RtouSetWindowCallback", {{"server", server}, {"msg", "1125"}}},
            {"RtouCloseServer", {{"server", server}}},
        };
        EXPECT_TRUE(IsSequence(calls, expected));
    }
}

TEST_F(Recorded, NoServerMeansNoServerClose)
{
    ChildProcess p;
    ASSERT_TRUE(Succeeded(p.Start(RecordingExe(), UniqueName(L"null"),
                                  {{L"QSRELAY_LOG", log_.Path()}, {L"QSRELAY_INIT_NULL", L"1"}})));
    ASSERT_TRUE(p.WaitExit(kProcessWaitMs));
    // With no server from the first call there is nothing to close, yet the registration is still
    // tried once and does not return 1.
    EXPECT_TRUE(CallsNamed("RtouCloseServer").empty());
    ASSERT_EQ(CallsNamed("RtouSetWindowCallback").size(), 1u);
    EXPECT_NE(CallsNamed("RtouSetWindowCallback")[0].Field("ret"), "1");
}

TEST_F(Recorded, RequestWindowIsHiddenWithZeroSize)
{
    QsmonProcess qsmon(Recording(UniqueName(L"win")));
    ASSERT_TRUE(Succeeded(qsmon.Start()));
    // The window belongs to another process, so its handle is taken from the relay's log. Window
    // handles are valid across processes, which lets this test query it directly.
    HWND hwnd = RegisteredWindow(log_.Calls());
    ASSERT_TRUE(IsWindow(hwnd));
    EXPECT_FALSE(IsWindowVisible(hwnd));
    RECT rc;
    ASSERT_TRUE(GetWindowRect(hwnd, &rc));
    EXPECT_EQ(rc.right - rc.left, 0);
    EXPECT_EQ(rc.bottom - rc.top, 0);
    EXPECT_TRUE(Succeeded(qsmon.Shutdown()));
}

TEST_F(Recorded, WrongNotificationIsNeitherAnsweredNorClosed)
{
    QsmonProcess qsmon(Recording(UniqueName(L"notify")));
    ASSERT_TRUE(Succeeded(qsmon.Start()));
    HWND hwnd = RegisteredWindow(log_.Calls());
    ASSERT_TRUE(IsWindow(hwnd));
    // Picks a size that is certain to differ from this build's LMNOTIFY: 12 when the struct has 24
    // bytes, 24 otherwise.
    const size_t wrongSize = sizeof(LMNOTIFY) == 24 ? 12 : 24;
    // Posted the way the relay posts; the monitor must not read either.
    ASSERT_TRUE(PostMessageW(hwnd, WM_LM_REQUEST, wrongSize, 0x10));
    // The second message has the right size but a null pointer, so each of the two checks is
    // exercised alone.
    ASSERT_TRUE(PostMessageW(hwnd, WM_LM_REQUEST, sizeof(LMNOTIFY), 0));
    // Posted messages are handled in order, so once this NOP is answered the monitor has already
    // passed both wrong notifications.
    const Reply nop = qsmon.Send(MakeRequest(LMCMD_NOP));
    ASSERT_TRUE(nop.Arrived()) << nop.Describe();
    EXPECT_EQ(nop.Result(), 1);
    ASSERT_TRUE(Succeeded(qsmon.Shutdown()));
    // Every answer and close belongs to a notification the relay posted.
    // Counted once the monitor has ended: the client has its answer before
    // the monitor closes the message, so a count taken earlier can miss the
    // last close.
    EXPECT_EQ(CallsNamed("RtouResponseMessage").size(), CallsNamed("post").size());
    EXPECT_EQ(CallsNamed("RtouCloseMessage").size(), CallsNamed("post").size());
}

TEST_F(Recorded, ShutdownAnswersThenPausesThenDestroysTheWindowThenClosesTheServer)
{
    QsmonProcess qsmon(Recording(UniqueName(L"end")));
    ASSERT_TRUE(Succeeded(qsmon.Start()));
    const Reply reply = qsmon.Send(MakeRequest(LMCMD_SHUTDOWN));
    ASSERT_TRUE(reply.Arrived()) << reply.Describe();
    EXPECT_EQ(reply.Result(), 1);
    // The log is read only after the process has ended, so the last calls are certain to be in it.
    ASSERT_TRUE(qsmon.Process().WaitExit(kProcessWaitMs));

    // From the notification of 255 on: the answer, the message's close, and
    // the server's close once the window is destroyed, the last call.
    const std::vector<LoggedCall> calls = log_.Calls();
    EXPECT_EQ(CallsNamed("RtouCloseServer").size(), 1u) << "the server is closed once";
    // Start-up leaves calls of its own in the log. The sequence is therefore checked from the
    // notification of command 255 onwards.
    const auto post = std::find_if(calls.begin(), calls.end(), [](const LoggedCall& c) {
        return c.call == "post" && c.Field("cmd") == "255";
    });
    // Fatal, because post is dereferenced on the next line.
    ASSERT_NE(post, calls.end()) << "no notification of 255";
    // The answer and the close must name this same message, so calls that belong to an earlier
    // request cannot match.
    const std::string msg = post->Field("msg");
    const std::vector<LoggedCall> shutdown(post, calls.end());
    const ExpectedCall expected[] = {
        {"post", {{"cmd", "255"}}},
        {"RtouResponseMessage", {{"msg", msg}, {"cmd", "255"}, {"nResult", "1"}}},
        {"RtouCloseMessage", {{"msg", msg}}},
        {"RtouCloseServer", {{"window_alive", "0"}}},
    };
    // Fatal, because the check below indexes the answer as entry 1 and the server's close as entry
    // 3.
    ASSERT_TRUE(IsSequence(shutdown, expected));
    // The timestamps are in microseconds, so at least half a second must lie between the answer
    // and the server's close. The casts keep the difference signed: a close stamped before the
    // answer gives a negative number and fails.
    EXPECT_GE(static_cast<int64_t>(shutdown[3].micros) - static_cast<int64_t>(shutdown[1].micros), 500000)
        << "the pause comes after the answer";
}

}  // namespace
