// Senders as careless and hostile programs are in the field, through the
// real process: clients that open the server's pipe and close it again at
// once, from several threads; one program holding more idle connections
// than the relay has pipe instances; senders that give up on a request
// while the operator is busy with another. The monitor never goes deaf, no
// sender keeps the others out, and a request whose sender has gone before
// the monitor took it up shows nothing and is answered to no one.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "hardening/hardening_support.h"
#include "hardening/relay_log.h"
#include "protocol/lmproto.h"
#include "tools/driver/child_process.h"
#include "tools/driver/paths.h"
#include "tools/driver/raw_pipe.h"
#include "tools/driver/requests.h"
#include "tools/driver/wait.h"
#include "tools/driver/window_search.h"
#include "uiharness/gtest_support.h"

namespace {

using namespace qsui;
using namespace qshard;

std::vector<uint8_t> FrameOf(const LMREQUEST& request)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&request);
    return std::vector<uint8_t>(bytes, bytes + sizeof request);
}

// ---------------------------------------------------------------------------
// Clients that open the pipe and close it again at once, as fast as they
// can, from one to four threads: many close before the relay listens on the
// instance they took. Afterwards a sender is answered, the shutdown ends
// the monitor, and the monitor holds the handles it held before.

// How long the clients keep at it: what they do, not a wait.
constexpr DWORD kOpenCloseMs = 1000;

class OpenAndCloseAtOnce : public ::testing::TestWithParam<int> {};

TEST_P(OpenAndCloseAtOnce, LeavesTheMonitorServing)
{
    QsmonProcess qsmon;
    ASSERT_TRUE(Succeeded(qsmon.Start()));
    const unsigned long threads = CountThreads(qsmon.ProcessId());
    ProcessFigures before;
    ASSERT_TRUE(Succeeded(SettledFigures(qsmon.ProcessId(), threads, kProcessWaitMs, &before)));

    const std::wstring pipe = L"\\\\?\\pipe\\qsrelay\\" + qsmon.ServerName();
    std::atomic<bool> stop{false};
    std::atomic<unsigned long> opened{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < GetParam(); ++i)
        clients.emplace_back([&] {
            while (!stop) {
                HANDLE h = CreateFileW(pipe.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                                       nullptr);
                if (h != INVALID_HANDLE_VALUE) {
                    ++opened;
                    CloseHandle(h);
                }
            }
        });
    Sleep(kOpenCloseMs);
    stop = true;
    for (std::thread& client : clients)
        client.join();
    ReportFigure("careless.open_close." + std::to_string(GetParam()) + "_threads.opened", std::to_string(opened));
    EXPECT_GT(opened.load(), 0u) << "no client could open the pipe";

    const Reply nop = qsmon.Send(MakeRequest(LMCMD_NOP), kShortWaitMs);
    EXPECT_TRUE(nop.Arrived() && nop.Result() == 1) << "command 8 after the clients: " << nop.Describe();
    // The instances the clients took are let go as their I/O comes back.
    ProcessFigures after;
    WaitFor([&] { return ReadProcessFigures(qsmon.ProcessId(), &after) && after.handles <= before.handles; },
            kShortWaitMs, 20);
    ASSERT_TRUE(Succeeded(SettledFigures(qsmon.ProcessId(), threads, kProcessWaitMs, &after)));
    ReportFigures("careless.open_close." + std::to_string(GetParam()) + "_threads.figures", after);
    EXPECT_LE(after.handles, before.handles) << "before: " << before.Describe() << "; after: " << after.Describe();
    EXPECT_TRUE(NothingKept(before, after));
    EXPECT_TRUE(Succeeded(qsmon.Shutdown())) << "command 255 after the clients";
}

INSTANTIATE_TEST_SUITE_P(Threads, OpenAndCloseAtOnce, ::testing::Values(1, 2, 3, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Threads";
                         });

// ---------------------------------------------------------------------------
// One program holds more idle connections than the relay has pipe
// instances, none of which ever sends a frame: each connection still finds
// an instance, and a sender beside them is answered within its time limit.
// Room is made by dropping the connections idle longest: the first one held
// is gone, the last one is served.

constexpr size_t kIdleConnections = 300;

TEST(IdleConnections, KeepNoSenderOut)
{
    QsmonProcess qsmon;
    ASSERT_TRUE(Succeeded(qsmon.Start()));
    std::vector<std::unique_ptr<RawPipe>> idle;
    while (idle.size() < kIdleConnections) {
        auto connection = std::make_unique<RawPipe>(qsmon.ServerName(), kShortWaitMs);
        if (!connection->Connected())
            break;  // every instance is taken
        idle.push_back(std::move(connection));
    }
    const Reply nop = qsmon.Send(MakeRequest(LMCMD_NOP), kShortWaitMs);
    EXPECT_TRUE(nop.Arrived() && nop.Result() == 1)
        << "a sender beside " << idle.size() << " idle connections: " << nop.Describe();
    ASSERT_EQ(idle.size(), kIdleConnections) << "connection " << idle.size() << " found no free pipe instance";

    const std::vector<uint8_t> frame = FrameOf(MakeRequest(LMCMD_NOP));
    EXPECT_FALSE(idle.front()->Write(frame)) << "the connection idle longest was kept";
    std::vector<uint8_t> answer;
    EXPECT_TRUE(idle.back()->Transact(frame, &answer, kShortWaitMs)) << "the connection held last was dropped";
    EXPECT_EQ(answer.size(), LM_RESPONSE_SIZE);
    idle.clear();
    EXPECT_TRUE(Succeeded(qsmon.Shutdown()));
}

// ---------------------------------------------------------------------------
// Two senders give up on their requests while the operator is busy with a
// message box: a qssend that asks for a box and ends at its time limit
// (exit 3), and a client that asks for a tape-width confirmation and keeps
// its connection after the time limit passed. Once the operator has
// answered the first box, neither of their dialogs appears, nothing is
// answered for them, and the monitor serves the sender behind them.

TEST(SendersThatGaveUp, AreShownNothingOnceTheOperatorIsFree)
{
    RecordedMonitor recorded;
    QsmonProcess& qsmon = recorded.Process();
    ASSERT_TRUE(Succeeded(qsmon.Start()));
    const std::wstring waiting = UniqueName(L"等待操作 ");
    const std::wstring goneBox = UniqueName(L"已放弃的提示 ");
    const std::wstring goneCheck = UniqueName(L"已放弃的确认 ");
    PendingReply first = qsmon.SendAsync(MakeMessageBoxRequest(LMCMD_MSGBOX, waiting, L"请确认。", MB_OK));
    HWND box = nullptr;
    ASSERT_TRUE(Succeeded(WaitForWindow(WindowMatch::Caption(qsmon.ProcessId(), waiting), kWindowWaitMs, &box)));

    const DWORD limitMs = 1500 * kWaitScale;
    const std::wstring exe = ProgramPath(L"qssend.exe");
    ChildProcess sender;
    ASSERT_TRUE(Succeeded(sender.Start(exe, Quoted(exe) + L" --server " + Quoted(qsmon.ServerName()) +
                                                L" --command 1 --title " + Quoted(goneBox) +
                                                L" --text " + Quoted(L"无人等待。") + L" --timeout-ms " +
                                                std::to_wstring(limitMs))));
    DWORD exitCode = 0;
    ASSERT_TRUE(sender.WaitExit(kProcessWaitMs, &exitCode)) << "qssend did not give up";
    EXPECT_EQ(exitCode, 3u) << "qssend's exit status";
    RelayClient keeper;
    ASSERT_EQ(keeper.Open(qsmon.ServerName(), kShortWaitMs), RTOU_OK);
    const Reply gaveUp = keeper.Send(MakeTitledRequest(LMCMD_TAPECHECK, goneCheck, 263, 264), limitMs);
    EXPECT_EQ(gaveUp.status, RTOU_E_TIMEOUT) << gaveUp.Describe();

    // A sender behind them: the relay takes its request after it has seen
    // both of them go.
    const size_t nopsBefore = PostedCount(recorded.Calls(), std::to_string(LMCMD_NOP));
    PendingReply next = qsmon.SendAsync(MakeRequest(LMCMD_NOP));
    ASSERT_TRUE(WaitFor([&] { return PostedCount(recorded.Calls(), std::to_string(LMCMD_NOP)) > nopsBefore; },
                        kWindowWaitMs))
        << "the request behind them was not posted";

    ASSERT_TRUE(Succeeded(AnswerDialog(qsmon.ProcessId(), waiting, OperatorAction::Click(IDOK))));
    Reply reply;
    ASSERT_TRUE(ReplyArrives(first, kOperatorReplyMs, &reply));
    EXPECT_EQ(reply.Answer(), IDOK);

    // The sender behind them is answered, unless a dialog shown for nobody
    // holds the monitor.
    std::vector<HWND> shown;
    const auto forNobody = [&] {
        shown.clear();
        for (const std::wstring& caption : {goneBox, goneCheck})
            for (HWND w : FindWindows(WindowMatch::Caption(qsmon.ProcessId(), caption)))
                shown.push_back(w);
        return !shown.empty();
    };
    ASSERT_TRUE(WaitFor([&] { return forNobody() || next.IsDone(); }, kOperatorReplyMs));
    EXPECT_FALSE(forNobody()) << "a dialog came up for a sender that had gone:\n"
                              << DescribeTopLevelWindows(qsmon.ProcessId());
    for (HWND dialog : shown)
        Perform(dialog, OperatorAction::Key(OperatorAction::Escape));
    ASSERT_TRUE(ReplyArrives(next, kOperatorReplyMs, &reply));
    EXPECT_EQ(reply.Result(), 1);
    keeper.Close();
    ASSERT_TRUE(Succeeded(qsmon.Shutdown()));

    // The relay retired both requests: neither was answered nor closed.
    const std::vector<LoggedCall> calls = recorded.Calls();
    std::map<std::string, int> answered;
    EXPECT_EQ(CheckEachMessageOnce(calls, &answered), "");
    EXPECT_EQ(answered[std::to_string(LMCMD_MSGBOX)], 1) << "only the box the operator answered";
    EXPECT_EQ(answered.count(std::to_string(LMCMD_TAPECHECK)), 0u);
    EXPECT_EQ(CallsNamed(calls, "retired").size(), 2u);
}

}  // namespace
