// Faults around the monitor, one test each: a sender that dies while its
// dialog is up, a viewer killed mid-replay, the viewer program missing,
// notices whose templates are missing, a server name that is taken, two
// monitors side by side, and shutdown while notices and a viewer are up.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "base/handle.h"
#include "hardening/hardening_support.h"
#include "hardening/load_run.h"
#include "hardening/request_mix.h"
#include "relay/pipename.h"
#include "resources/resource.h"
#include "tools/driver/child_process.h"
#include "uiharness/gtest_support.h"
#include "tools/driver/operator_action.h"
#include "tools/driver/operator_input.h"
#include "tools/driver/paths.h"
#include "tools/driver/requests.h"
#include "tools/driver/text.h"
#include "tools/driver/wait.h"
#include "tools/driver/window_search.h"
#include "viewer_fixture.h"

namespace {

using namespace qsui;
using namespace qshard;

// ---------------------------------------------------------------------------
// A sender killed while its confirmation dialog is up: the operator's answer
// goes nowhere, never to the next sender, and the next request is served.

TEST(Faults, SenderKilledWhileItsDialogIsUp)
{
    QsmonProcess qsmon;
    ASSERT_TRUE(Succeeded(qsmon.Start()));
    const unsigned long threads = CountThreads(qsmon.ProcessId());

    const std::wstring title = UniqueName(L"确认宽度 ");
    ChildProcess sender;
    const std::wstring exe = ProgramPath(L"qssend.exe");
    ASSERT_TRUE(Succeeded(sender.Start(exe, Quoted(exe) + L" --server " + Quoted(qsmon.ServerName()) +
                                                L" --command 2 --title " + Quoted(title) +
                                                L" --param1 263 --param2 264")));
    HWND dialog = nullptr;
    ASSERT_TRUE(Succeeded(WaitForWindow(WindowMatch::Caption(qsmon.ProcessId(), title), kWindowWaitMs, &dialog)));
    sender.Kill();

    // The next sender's request waits behind the dialog.
    PendingReply next = qsmon.SendAsync(MakeRequest(LMCMD_GETIDENTITY));
    WindowInfo settled;
    ASSERT_TRUE(Succeeded(WaitForSettled(dialog, kWindowWaitMs, &settled)));
    ASSERT_TRUE(Succeeded(SetCheckBox(dialog, IDC_DONTSHOW, true)));
    ASSERT_TRUE(Succeeded(ClickButton(dialog, IDOK)));
    ASSERT_TRUE(Succeeded(WaitForGone(dialog, kWindowWaitMs)));

    Reply reply;
    ASSERT_TRUE(ReplyArrives(next, kOperatorReplyMs, &reply));
    MixStep identity = MakeMixStep(MixKind::Stateless, 0, 1);
    EXPECT_EQ(CheckMixAnswer(identity, reply.response, reply.size, ExpectedIdentity()), "")
        << "the next sender gets its own answer, not the dialog's";
    const Reply nop = qsmon.Send(MakeRequest(LMCMD_NOP));
    EXPECT_TRUE(nop.Arrived() && nop.Result() == 1) << nop.Describe();
    EXPECT_TRUE(Succeeded(WaitForThreadCount(qsmon.ProcessId(), threads, kProcessWaitMs)));
    EXPECT_TRUE(Succeeded(qsmon.Shutdown()));
}

// ---------------------------------------------------------------------------
// Notices whose templates are not carried (braille printing, instant
// printing): answered, nothing shown, their threads end, and the commands
// that reach a printing dialog find none.

TEST(Faults, NoticesWhoseTemplatesAreMissing)
{
    QsmonProcess qsmon;
    ASSERT_TRUE(Succeeded(qsmon.Start()));
    const unsigned long threads = CountThreads(qsmon.ProcessId());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (const LMREQUEST& request :
             {MakeTitledRequest(LMCMD_INSTANTPRINTING, L"即时打印"), MakeRequest(LMCMD_DAKOKUPRINT)}) {
            Reply r = qsmon.Send(request);
            ASSERT_TRUE(r.Arrived() && r.Result() == 1) << "command " << request.nCommand << ": " << r.Describe();
            for (const LMREQUEST& follow :
                 {MakeForwardRequest(LMCMD_ENABLECANCEL, 1), MakeForwardRequest(LMCMD_SETCOPIES, 9),
                  MakeForwardRequest(LMCMD_PRINTINGSIGNAL, 3), MakeRequest(LMCMD_GETCANCEL)}) {
                r = qsmon.Send(follow);
                EXPECT_TRUE(r.Arrived() && r.Result() == 1 && r.response.u.status.nStatus == 0)
                    << "command " << follow.nCommand << ": " << r.Describe();
            }
        }
        EXPECT_TRUE(Succeeded(WaitForThreadCount(qsmon.ProcessId(), threads, kProcessWaitMs)));
        EXPECT_EQ(VisibleWindowCount(qsmon.ProcessId()), 0u) << DescribeTopLevelWindows(qsmon.ProcessId());
    }
    EXPECT_TRUE(Succeeded(qsmon.Shutdown()));
}

// ---------------------------------------------------------------------------
// A confirmation asked for while the feed notice's message box is up: that
// box runs on the request window's own thread, which then waits for the
// confirmation's thread. The confirmation takes the foreground from the box
// through the box's thread, so that wait must answer what is sent to it, or
// neither thread ever goes on and the monitor serves nothing more.

TEST(Faults, ConfirmationAskedWhileTheFeedNoticesMessageBoxIsUp)
{
    QsmonProcess qsmon;
    ASSERT_TRUE(Succeeded(qsmon.Start()));
    for (int32_t code : {int32_t(LMCMD_TAPECHECK), int32_t(LMCMD_TAPECHECKREMAIN), int32_t(LMCMD_REPRINTCONFIRM)}) {
        SCOPED_TRACE("command " + std::to_string(code));
        const std::wstring feed = UniqueName(L"送带 "), boxTitle = UniqueName(L"提示 "), title = UniqueName(L"确认 ");
        ASSERT_EQ(qsmon.Send(MakeTitledRequest(LMCMD_FEEDNOTICE, feed, 0, 0)).Result(), 1);
        HWND notice = nullptr, box = nullptr;
        ASSERT_TRUE(Succeeded(WaitForWindow(WindowMatch::Caption(qsmon.ProcessId(), feed), kWindowWaitMs, &notice)));
        PendingReply boxReply = qsmon.SendAsync(MakeMessageBoxRequest(LMCMD_MSGBOX, boxTitle, L"请确认", MB_OKCANCEL));
        ASSERT_TRUE(
            Succeeded(WaitForWindow(WindowMatch::Caption(qsmon.ProcessId(), boxTitle), kWindowWaitMs, &box)));

        PendingReply confirmation = qsmon.SendAsync(MakeTitledRequest(code, title, 263, 264, 1));
        ASSERT_TRUE(Succeeded(AnswerDialog(qsmon.ProcessId(), title, OperatorAction::Click(IDCANCEL))))
            << "the confirmation never came up";
        Reply reply;
        ASSERT_TRUE(ReplyArrives(confirmation, kOperatorReplyMs, &reply));
        EXPECT_EQ(reply.Answer(), IDCANCEL);

        ASSERT_TRUE(Succeeded(ClickButton(box, IDOK)));
        ASSERT_TRUE(ReplyArrives(boxReply, kOperatorReplyMs, &reply));
        EXPECT_EQ(reply.Answer(), IDOK);
        ASSERT_EQ(qsmon.Send(MakeTitledRequest(LMCMD_FEEDNOTICE, L"", 0, 1)).Result(), 1);
        EXPECT_TRUE(Succeeded(WaitForGone(notice, kWindowWaitMs)));
    }
    EXPECT_TRUE(Succeeded(qsmon.Shutdown()));
}

// ---------------------------------------------------------------------------
// Shutdown that arrives while a message box owned by the feed notice is up:
// that box runs on the request window's own thread, so the shutdown is
// served from inside it. Both requests are answered and the process ends.

TEST(Faults, ShutdownWhileAMessageBoxOfTheFeedNoticeIsUp)
{
    QsmonProcess qsmon;
    ASSERT_TRUE(Succeeded(qsmon.Start()));
    const std::wstring feed = UniqueName(L"送带 "), caption = UniqueName(L"提示 ");
    ASSERT_EQ(qsmon.Send(MakeTitledRequest(LMCMD_FEEDNOTICE, feed, 0, 0)).Result(), 1);
    HWND notice = nullptr, box = nullptr;
    ASSERT_TRUE(Succeeded(WaitForWindow(WindowMatch::Caption(qsmon.ProcessId(), feed), kWindowWaitMs, &notice)));
    PendingReply boxReply = qsmon.SendAsync(MakeMessageBoxRequest(LMCMD_MSGBOX, caption, L"请装入标签带。", MB_OKCANCEL));
    ASSERT_TRUE(Succeeded(WaitForWindow(WindowMatch::Caption(qsmon.ProcessId(), caption), kWindowWaitMs, &box)));

    const Reply last = qsmon.Send(MakeRequest(LMCMD_SHUTDOWN), kProcessWaitMs);
    EXPECT_TRUE(last.Arrived() && last.Result() == 1) << last.Describe();
    // The box goes with its owner; its request is answered all the same.
    Reply reply;
    EXPECT_TRUE(ReplyArrives(boxReply, kProcessWaitMs, &reply));
    EXPECT_EQ(reply.Result(), 1);
    EXPECT_TRUE(qsmon.Process().WaitExit(kProcessWaitMs)) << "the monitor still runs after 255";
}

// ---------------------------------------------------------------------------
// The server name already in use: by another monitor (in any case of its
// letters), or by a pipe of another program. The newcomer ends without
// serving; whoever had the name keeps it.

TEST(Faults, ServerNameInUseByAnotherMonitor)
{
    QsmonProcess first;
    ASSERT_TRUE(Succeeded(first.Start()));
    std::wstring upper = first.ServerName();
    for (wchar_t& c : upper)
        c = static_cast<wchar_t>(towupper(c));
    for (const std::wstring& name : {first.ServerName(), upper}) {
        SCOPED_TRACE(Narrow(name));
        ChildProcess second;
        ASSERT_TRUE(Succeeded(second.Start(ProgramPath(L"qsmon.exe"), name)));
        EXPECT_TRUE(second.WaitExit(kProcessWaitMs)) << "the second monitor still runs";
        const Reply r = first.Send(MakeRequest(LMCMD_GETIDENTITY));
        EXPECT_TRUE(r.Arrived() && r.Result() == 1) << r.Describe();
    }
    EXPECT_TRUE(first.IsRunning());
    EXPECT_TRUE(Succeeded(first.Shutdown()));
}

TEST(Faults, ServerNameInUseByAPipeOfAnotherProgram)
{
    const std::wstring name = UniqueName(L"taken");
    const std::wstring pipePath = relay::PipePathOf(name.c_str());
    // This test is the other program: it holds the pipe.
    CHandle squatter(CreateNamedPipeW(pipePath.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                           PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE, 1, 4096, 4096, 0, nullptr));
    ASSERT_TRUE(squatter) << LastErrorText();
    {
        ChildProcess monitor;
        ASSERT_TRUE(Succeeded(monitor.Start(ProgramPath(L"qsmon.exe"), name)));
        EXPECT_TRUE(monitor.WaitExit(kProcessWaitMs)) << "the monitor serves a name it could not have";
    }
    // The holder's pipe is as it was: a client still reaches it.
    CHandle client(
        CreateFileW(pipePath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_TRUE(client) << LastErrorText();
    client.Reset();
    squatter.Reset();

    // Once the name is free, a monitor serves it.
    QsmonProcess::Options options;
    options.serverName = name;
    QsmonProcess later(options);
    EXPECT_TRUE(Succeeded(later.Start()));
}

// ---------------------------------------------------------------------------
// Two monitors on two names: each serves its own requests and keeps its own
// session; one ending leaves the other serving.

TEST(Faults, TwoMonitorsOnTwoNamesAreServedIndependently)
{
    QsmonProcess a, b;
    ASSERT_TRUE(Succeeded(a.Start()));
    ASSERT_TRUE(Succeeded(b.Start()));
    ASSERT_NE(a.ProcessId(), b.ProcessId());

    // Requests to both at once, from two threads.
    auto load = [](const std::wstring& server, uint32_t sender) {
        LoadPlan plan{server, MixKind::Stateless, sender, 0, 200};
        return RunLoad(plan);
    };
    auto fromA = std::async(std::launch::async, load, a.ServerName(), 1);
    auto fromB = std::async(std::launch::async, load, b.ServerName(), 2);
    const LoadResult ra = fromA.get(), rb = fromB.get();
    EXPECT_TRUE(ra.AllRight()) << ra.firstProblem;
    EXPECT_TRUE(rb.AllRight()) << rb.firstProblem;

    // A printing dialog on a, cancelled by the operator: only a says so.
    const std::wstring printing = UniqueName(L"打印 ");
    ASSERT_EQ(a.Send(MakeTitledRequest(LMCMD_PRINTING, printing, 0, 3)).Result(), 1);
    HWND dialog = nullptr;
    ASSERT_TRUE(Succeeded(WaitForWindow(WindowMatch::Caption(a.ProcessId(), printing), kWindowWaitMs, &dialog)));
    ASSERT_EQ(a.Send(MakeForwardRequest(LMCMD_ENABLECANCEL, 1)).Result(), 1);
    ASSERT_TRUE(Succeeded(ClickButton(dialog, IDCANCEL)));
    EXPECT_TRUE(WaitFor([&] { return a.Send(MakeRequest(LMCMD_GETCANCEL)).response.u.status.nStatus == 1; },
                        kWindowWaitMs));
    EXPECT_EQ(b.Send(MakeRequest(LMCMD_GETCANCEL)).response.u.status.nStatus, 0);

    // A feed notice on b is not closed by a's close.
    const std::wstring feed = UniqueName(L"送带 ");
    ASSERT_EQ(b.Send(MakeTitledRequest(LMCMD_FEEDNOTICE, feed, 0, 0)).Result(), 1);
    HWND notice = nullptr;
    ASSERT_TRUE(Succeeded(WaitForWindow(WindowMatch::Caption(b.ProcessId(), feed), kWindowWaitMs, &notice)));
    ASSERT_EQ(a.Send(MakeTitledRequest(LMCMD_FEEDNOTICE, L"", 0, 1)).Result(), 1);
    EXPECT_TRUE(IsWindow(notice));

    // a ends with its dialog open; b goes on.
    EXPECT_TRUE(Succeeded(a.Shutdown()));
    EXPECT_TRUE(Succeeded(WaitForGone(dialog, kWindowWaitMs)));
    const Reply r = b.Send(MakeRequest(LMCMD_NOP));
    EXPECT_TRUE(r.Arrived() && r.Result() == 1) << r.Describe();
    EXPECT_TRUE(IsWindow(notice));
    ASSERT_EQ(b.Send(MakeTitledRequest(LMCMD_FEEDNOTICE, L"", 0, 1)).Result(), 1);
    EXPECT_TRUE(Succeeded(WaitForGone(notice, kWindowWaitMs)));
    EXPECT_TRUE(Succeeded(b.Shutdown()));
}

// ---------------------------------------------------------------------------
// The preview viewer's faults, in the viewer tests' frame (the stand-in
// viewer installed, a monitor of the test's own).

class ViewerFaults : public ViewerBridgeTest {
protected:
    // The viewer's process id and the request window, from its log.
    static DWORD ProcessIdOf(const CStandInViewer& viewer)
    {
        const std::vector<ViewerLogEntry> log = viewer.Log();
        const ViewerLogEntry* pid = CStandInViewer::Find(log, QSV_LOG_PID);
        return pid ? static_cast<DWORD>(std::strtoul(pid->text.c_str(), nullptr, 10)) : 0;
    }
    static HWND RequestWindowOf(const CStandInViewer& viewer)
    {
        const std::vector<ViewerLogEntry> log = viewer.Log();
        const ViewerLogEntry* target = CStandInViewer::Find(log, QSV_LOG_TARGET);
        return target ? reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoull(target->text.c_str(), nullptr, 16)))
                      : nullptr;
    }
    static size_t ReceivedCount(const CStandInViewer& viewer) { return viewer.Received().size(); }
};

TEST_F(ViewerFaults, ViewerKilledMidReplay)
{
    const unsigned long threads = CountThreads(m_monitor.ProcessId());
    // A viewer that hangs on the third message it is given.
    const size_t kHeldBack = 8, kHangsOn = 3;
    std::wstring logPath;
    const std::wstring ini = m_workspace.WriteIni(L"", L"viewer.ini", ViewerScriptSpec(), &logPath);
    ASSERT_TRUE(WritePrivateProfileStringW(QSV_INI_SECTION, QSV_KEY_HANGAFTER, std::to_wstring(kHangsOn).c_str(),
                                           ini.c_str()));
    CStandInViewer* viewer = StartViewer(ini, logPath);
    ASSERT_NE(viewer, nullptr);
    for (size_t i = 0; i < kHeldBack; ++i)
        ASSERT_TRUE(Answered(m_monitor.ViewerParams(static_cast<int32_t>(i), -static_cast<int32_t>(i)), 1));

    // The handover starts the replay; the viewer hangs inside it.
    ASSERT_TRUE(viewer->Control(QSV_HANDOVER, QSV_POST));
    ASSERT_TRUE(viewer->WaitForLog(
        [&](const std::vector<ViewerLogEntry>& log) {
            size_t n = 0;
            for (const ViewerLogEntry& e : log)
                n += e.event == QSV_LOG_RECV;
            return n == kHangsOn;
        },
        kWaitMs));
    // The monitor is inside the replay: a request waits behind it.
    auto next = std::async(std::launch::async, [this] { return m_monitor.Command(LMCMD_NOP); });
    EXPECT_EQ(next.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);

    CHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, ProcessIdOf(*viewer)));
    ASSERT_TRUE(process) << LastErrorText();
    ASSERT_TRUE(TerminateProcess(process.Get(), 1));
    ASSERT_EQ(WaitForSingleObject(process.Get(), kWaitMs), static_cast<DWORD>(WAIT_OBJECT_0));

    // The replay goes on to its end and the monitor serves again.
    ASSERT_EQ(next.wait_for(std::chrono::milliseconds(kWaitMs)), std::future_status::ready)
        << "the monitor stays stuck in the replay";
    EXPECT_TRUE(Answered(next.get(), 1));
    EXPECT_EQ(ReceivedCount(*viewer), kHangsOn);
    EXPECT_TRUE(Answered(m_monitor.Command(LMCMD_VIEWERCLOSED), 1, 1)) << "the viewer has ended";
    EXPECT_TRUE(Answered(m_monitor.Command(LMCMD_VIEWERSTATUS), 0, 0)) << "ended without a status";
    // Messages now go to the window last known, which is gone.
    EXPECT_TRUE(Answered(m_monitor.ViewerParams(1, 2), 1));
    EXPECT_TRUE(Succeeded(WaitForThreadCount(m_monitor.ProcessId(), threads, kWaitMs)));
}

TEST_F(ViewerFaults, ViewerProgramMissing)
{
    QS_PLACE_VIEWER(RemoveViewerProgram);
    std::wstring logPath;
    const std::wstring ini = m_workspace.WriteIni(L"", L"viewer.ini", ViewerScriptSpec(), &logPath);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("try " + std::to_string(i));
        EXPECT_TRUE(Answered(m_monitor.ViewerOpen(ini), 0)) << "nothing to start";
        EXPECT_TRUE(Answered(m_monitor.ViewerParams(i, i), 1)) << "held back";
        EXPECT_TRUE(Answered(m_monitor.Command(LMCMD_VIEWERSIGNAL), 1)) << "held back";
        EXPECT_TRUE(Answered(m_monitor.Command(LMCMD_VIEWERSTATUS), 1, 0));
        EXPECT_TRUE(Answered(m_monitor.Command(LMCMD_VIEWERCLOSED), 1, 1)) << "no viewer is held";
        EXPECT_TRUE(Answered(m_monitor.Command(LMCMD_NOP), 1));
    }
    EXPECT_EQ(EndViewersStartedBy(m_monitor.ProcessId()), 0);
    QS_PLACE_VIEWER(InstallViewerProgram);
    // With the program back, the viewer starts.
    EXPECT_NE(StartViewer(ini, logPath), nullptr);
}

TEST_F(ViewerFaults, ShutdownWhileNoticesAreOpenAndAViewerRuns)
{
    CStandInViewer* viewer = OpenViewerWithWindow();
    ASSERT_NE(viewer, nullptr);
    const DWORD pid = m_monitor.ProcessId();
    const std::wstring feed = UniqueName(L"送带 "), printing = UniqueName(L"打印 ");
    ASSERT_TRUE(Answered(m_monitor.Send(MakeTitledRequest(LMCMD_FEEDNOTICE, feed, 1, 0)), 1));
    ASSERT_TRUE(Answered(m_monitor.Send(MakeTitledRequest(LMCMD_PRINTING, printing, 0, 2)), 1));
    ASSERT_TRUE(Answered(m_monitor.Command(LMCMD_DAKOKUPRINT), 1));  // closes printing; its notice is missing
    ASSERT_TRUE(Answered(m_monitor.Send(MakeTitledRequest(LMCMD_PRINTINGEX, printing, 0, 4)), 1));
    HWND feedWnd = nullptr, printingWnd = nullptr;
    ASSERT_TRUE(Succeeded(WaitForWindow(WindowMatch::Caption(pid, feed), kWaitMs, &feedWnd)));
    ASSERT_TRUE(Succeeded(WaitForWindow(WindowMatch::Caption(pid, printing), kWaitMs, &printingWnd)));
    ASSERT_TRUE(Answered(m_monitor.ViewerParams(5, 6), 1));

    ASSERT_TRUE(m_monitor.Shutdown(kWaitMs)) << "the monitor did not end after command 255";
    EXPECT_FALSE(IsWindow(feedWnd));
    EXPECT_FALSE(IsWindow(printingWnd));
    EXPECT_TRUE(viewer->IsRunning()) << "the viewer outlives the monitor";
    EXPECT_TRUE(viewer->Exit(kWaitMs));
}

}  // namespace
