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
#include "spine/monitor_fixture.h"
#include "spine/raw_pipe.h"

using namespace spine;

namespace {

std::wstring MonitorExe()
{
    return BinDir() + L"\\qsmon.exe";
}

std::wstring RecordingExe()
{
    return BinDir() + L"\\recording\\qsmon.exe";
}

// A monitor on a fresh server name, serving until the test ends.
class Monitor : public ::testing::Test {
protected:
    void SetUp() override
    {
        server_ = UniqueServerName(L"m");
        process_.reset(new Process(MonitorExe(), server_));
        ASSERT_TRUE(process_->Started());
        ASSERT_TRUE(WaitServing(server_)) << "the monitor never answered command 8";
    }
    void TearDown() override
    {
        if (!process_)
            return;
        LMRESPONSE r{};
        Send(server_, MakeRequest(LMCMD_SHUTDOWN), &r, 5000);
        EXPECT_TRUE(process_->WaitExit(10000)) << "the monitor did not end after command 255";
    }

    std::wstring server_;
    std::unique_ptr<Process> process_;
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
    const CodeCase cases[] = {{LMCMD_NOP, 1}, {0, 0}, {9, 0}, {16, 0}, {27, 0}, {254, 0}, {256, 0}, {-1, 0},
                              {INT32_MIN, 0}, {INT32_MAX, 0}};
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.code);
        LMRESPONSE r;
        std::memset(&r, 0xCC, sizeof r);
        ASSERT_EQ(Send(server_, MakeRequest(c.code, u"title", 1, 2, 3, 4), &r), RTOU_OK);
        EXPECT_EQ(r.nResult, c.nResult);
        EXPECT_TRUE(AllZero(&r.u, sizeof r.u)) << "bytes after nResult are cleared";
    }
}

TEST_F(Monitor, IdentityQueryPutsComputerAndUserAtTheirOffsets)
{
    wchar_t computer[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    ASSERT_TRUE(GetComputerNameW(computer, &size));
    std::wstring user;
    LPWSTR name = nullptr;
    DWORD bytes = 0;
    if (WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, WTS_CURRENT_SESSION, WTSUserName, &name, &bytes) && name)
        user = name;
    if (name)
        WTSFreeMemory(name);
    if (user.empty()) {
        wchar_t buffer[257];
        DWORD n = 257;
        ASSERT_TRUE(GetUserNameW(buffer, &n));
        user = buffer;
    }

    std::vector<uint8_t> raw;
    LMREQUEST request = MakeRequest(LMCMD_GETIDENTITY);
    ASSERT_EQ(SendFrame(server_, &request, sizeof request, &raw), RTOU_OK);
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
    const FrameCase cases[] = {{0, false}, {1, false}, {2, false}, {3, false}, {4, true},
                               {1544, true}, {4096, true}, {4097, false}, {20000, false}};
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.length);
        std::vector<uint8_t> frame(c.length, 0);
        if (c.length >= 4) {
            const int32_t nop = LMCMD_NOP;
            std::memcpy(frame.data(), &nop, 4);
        }
        RawPipe pipe(server_);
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
        ASSERT_EQ(Send(server_, MakeRequest(LMCMD_NOP), &r), RTOU_OK) << "the next request is served";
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
        std::vector<uint8_t> frame(1544, 0x41);
        std::memcpy(frame.data(), &c.code, 4);
        std::vector<uint8_t> response;
        ASSERT_EQ(SendFrame(server_, frame.data(), frame.size(), &response), RTOU_OK);
        ASSERT_EQ(response.size(), 1036u);
        int32_t result;
        std::memcpy(&result, response.data(), 4);
        EXPECT_EQ(result, c.nResult);
    }
}

TEST_F(Monitor, ClientThatVanishesMidRequestCostsOnlyItsAnswer)
{
    for (int i = 0; i < 20; ++i) {
        {
            RawPipe pipe(server_);
            ASSERT_TRUE(pipe.Connected());
            LMREQUEST request = MakeRequest(LMCMD_GETIDENTITY);
            ASSERT_TRUE(pipe.Write(&request, sizeof request));
        }  // gone before its answer
        LMRESPONSE r{};
        ASSERT_EQ(Send(server_, MakeRequest(LMCMD_NOP), &r), RTOU_OK);
        EXPECT_EQ(r.nResult, 1);
    }
    EXPECT_EQ(process_->ExitCode(), STILL_ACTIVE);
}

TEST_F(Monitor, SecondClientIsServedWhileTheFirstIsConnected)
{
    RawPipe first(server_);
    ASSERT_TRUE(first.Connected());
    LMRESPONSE r{};
    ASSERT_EQ(Send(server_, MakeRequest(LMCMD_NOP), &r), RTOU_OK);
    EXPECT_EQ(r.nResult, 1);
    LMREQUEST request = MakeRequest(LMCMD_NOP);
    std::vector<uint8_t> frame(reinterpret_cast<uint8_t*>(&request), reinterpret_cast<uint8_t*>(&request) + 4);
    std::vector<uint8_t> response;
    EXPECT_TRUE(first.Transact(frame, &response, 5000));
}

// ---- Start-up and shutdown, through the recording relay ----------------------

class Recorded : public ::testing::Test {
protected:
    std::unique_ptr<Process> Start(const std::wstring& commandLine,
                                   std::vector<std::pair<std::wstring, std::wstring>> env = {})
    {
        env.emplace_back(L"QSRELAY_LOG", log_.Path());
        return std::unique_ptr<Process>(new Process(RecordingExe(), commandLine, env));
    }
    std::vector<std::string> CallsNamed(const std::string& call) const
    {
        std::vector<std::string> found;
        for (const auto& line : log_.Calls())
            if (IsCall(line, call))
                found.push_back(line);
        return found;
    }
    HWND RequestWindow() const
    {
        auto lines = CallsNamed("RtouSetWindowCallback");
        if (lines.empty())
            return nullptr;
        return reinterpret_cast<HWND>(static_cast<uintptr_t>(std::stoull(Field(lines[0], "hwnd"), nullptr, 16)));
    }

    CallLog log_;
};

TEST_F(Recorded, CommandLineReachesTheRelayUnchanged)
{
    const std::wstring names[] = {
        UniqueServerName(L"with spaces") + L" and more",
        L"\"" + UniqueServerName(L"quoted") + L"\" \"x\"",
        L"C:\\Program Files\\qsmon.exe " + UniqueServerName(L"path"),
    };
    for (const std::wstring& name : names) {
        SCOPED_TRACE(Utf8(name));
        CallLog log;
        std::unique_ptr<Process> p(new Process(RecordingExe(), name, {{L"QSRELAY_LOG", log.Path()}}));
        ASSERT_TRUE(WaitServing(name));
        auto calls = log.Calls();
        ASSERT_FALSE(calls.empty());
        ASSERT_TRUE(IsCall(calls[0], "RtouInitServerW"));
        const std::string& line = calls[0];
        size_t from = line.find(" name=") + 6, to = line.rfind(" ret=");
        EXPECT_EQ(line.substr(from, to - from), Utf8(name));
        LMRESPONSE r{};
        Send(name, MakeRequest(LMCMD_SHUTDOWN), &r);
        EXPECT_TRUE(p->WaitExit(10000));
    }
}

TEST_F(Recorded, RegistrationFailureEndsTheProcessWithOneServerClose)
{
    for (const wchar_t* value : {L"0", L"2"}) {
        SCOPED_TRACE(Utf8(value));
        CallLog log;
        std::unique_ptr<Process> p(new Process(RecordingExe(), UniqueServerName(L"reg"),
                                               {{L"QSRELAY_LOG", log.Path()}, {L"QSRELAY_CALLBACK_RESULT", value}}));
        ASSERT_TRUE(p->WaitExit(10000));
        auto calls = log.Calls();
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_TRUE(IsCall(calls[0], "RtouInitServerW"));
        EXPECT_TRUE(IsCall(calls[1], "RtouSetWindowCallback"));
        EXPECT_EQ(Field(calls[1], "msg"), "1125");
        ASSERT_TRUE(IsCall(calls[2], "RtouCloseServer"));
        EXPECT_EQ(Field(calls[2], "server"), Field(calls[0], "ret"));
    }
}

TEST_F(Recorded, NoServerMeansNoServerClose)
{
    auto p = Start(UniqueServerName(L"null"), {{L"QSRELAY_INIT_NULL", L"1"}});
    ASSERT_TRUE(p->WaitExit(10000));
    EXPECT_TRUE(CallsNamed("RtouCloseServer").empty());
    ASSERT_EQ(CallsNamed("RtouSetWindowCallback").size(), 1u);
    EXPECT_NE(Field(CallsNamed("RtouSetWindowCallback")[0], "ret"), "1");
}

TEST_F(Recorded, RequestWindowIsHiddenWithZeroSize)
{
    const std::wstring server = UniqueServerName(L"win");
    auto p = Start(server);
    ASSERT_TRUE(WaitServing(server));
    HWND hwnd = RequestWindow();
    ASSERT_TRUE(IsWindow(hwnd));
    EXPECT_FALSE(IsWindowVisible(hwnd));
    RECT rc;
    ASSERT_TRUE(GetWindowRect(hwnd, &rc));
    EXPECT_EQ(rc.right - rc.left, 0);
    EXPECT_EQ(rc.bottom - rc.top, 0);
    LMRESPONSE r{};
    Send(server, MakeRequest(LMCMD_SHUTDOWN), &r);
    EXPECT_TRUE(p->WaitExit(10000));
}

TEST_F(Recorded, WrongNotificationIsNeitherAnsweredNorClosed)
{
    const std::wstring server = UniqueServerName(L"notify");
    auto p = Start(server);
    ASSERT_TRUE(WaitServing(server));
    HWND hwnd = RequestWindow();
    ASSERT_TRUE(IsWindow(hwnd));
    const size_t wrongSize = sizeof(LMNOTIFY) == 24 ? 12 : 24;
    // Posted the way the relay posts; the monitor must not read either.
    ASSERT_TRUE(PostMessageW(hwnd, WM_LM_REQUEST, wrongSize, 0x10));
    ASSERT_TRUE(PostMessageW(hwnd, WM_LM_REQUEST, sizeof(LMNOTIFY), 0));
    LMRESPONSE r{};
    ASSERT_EQ(Send(server, MakeRequest(LMCMD_NOP), &r), RTOU_OK);
    EXPECT_EQ(r.nResult, 1);
    Send(server, MakeRequest(LMCMD_SHUTDOWN), &r);
    ASSERT_TRUE(p->WaitExit(10000));
    // Every answer and close belongs to a notification the relay posted.
    // Counted once the monitor has ended: the client has its answer before
    // the monitor closes the message, so a count taken earlier can miss the
    // last close.
    EXPECT_EQ(CallsNamed("RtouResponseMessage").size(), CallsNamed("post").size());
    EXPECT_EQ(CallsNamed("RtouCloseMessage").size(), CallsNamed("post").size());
}

TEST_F(Recorded, ShutdownAnswersThenPausesThenDestroysTheWindowThenClosesTheServer)
{
    const std::wstring server = UniqueServerName(L"end");
    auto p = Start(server);
    ASSERT_TRUE(WaitServing(server));
    LMRESPONSE r{};
    ASSERT_EQ(Send(server, MakeRequest(LMCMD_SHUTDOWN), &r), RTOU_OK);
    EXPECT_EQ(r.nResult, 1);
    ASSERT_TRUE(p->WaitExit(10000));

    int64_t answered = -1, closed = -1;
    std::string closeLine;
    for (const auto& entry : log_.Timed()) {
        if (IsCall(entry.second, "RtouResponseMessage") && Field(entry.second, "cmd") == "255")
            answered = entry.first;
        if (IsCall(entry.second, "RtouCloseServer")) {
            EXPECT_EQ(closed, -1) << "the server is closed once";
            closed = entry.first;
            closeLine = entry.second;
        }
    }
    ASSERT_GE(answered, 0);
    ASSERT_GE(closed, 0);
    EXPECT_GE(closed - answered, 500000) << "the pause comes after the answer";
    EXPECT_EQ(Field(closeLine, "window_alive"), "0") << "the window is destroyed before the server closes";
}

}  // namespace
