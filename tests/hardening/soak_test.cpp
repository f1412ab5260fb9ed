// The soak: mixed requests that are answered at once, with notices opening
// and closing, then whole label jobs whose dialogs an operator answers by
// script. Every answer must be the right one, and the monitor must end the
// run with the handles, threads and private bytes it started with.
//
// The CI form is short; the long form sets QS_SOAK_REQUESTS (10000) and
// QS_SOAK_SESSIONS (200) (scripts/soak.sh).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "hardening/hardening_support.h"
#include "hardening/load_run.h"
#include "resources/resource.h"
#include "uiharness/gtest_support.h"
#include "tools/driver/operator_action.h"
#include "tools/driver/operator_input.h"
#include "tools/driver/qsmon_process.h"
#include "tools/driver/requests.h"
#include "tools/driver/wait.h"
#include "tools/driver/window_search.h"

namespace {

using namespace qsui;
using namespace qshard;

// How an operator answers the dialogs of one job; session s uses script
// s % 4, so that every answer comes up.
struct JobScript {
    OperatorAction tapeCheck;
    bool tickDontShow;
    int32_t tapeAnswer;
    bool pressPrintingCancel;
    int feedBoxButton;    // MB_OKCANCEL, owned by the feed notice
    int resumeButton;     // IDC_RESUME or IDCANCEL
    int32_t resumeAnswer;
    int questionButton;   // MB_YESNO, command 26
};

const JobScript kScripts[] = {
    {OperatorAction::Click(IDOK), true, IDOK, false, IDOK, IDC_RESUME, 1, IDYES},
    {OperatorAction::Click(IDOK), false, IDOK, true, IDCANCEL, IDCANCEL, 2, IDNO},
    {OperatorAction::Click(IDCANCEL), false, IDCANCEL, false, IDOK, IDCANCEL, 2, IDYES},
    {OperatorAction::Key(OperatorAction::Escape), false, IDCANCEL, true, IDCANCEL, IDC_RESUME, 1, IDNO},
};

class Soak : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Succeeded(qsmon.Start()));
        names = ExpectedIdentity();
    }

    Reply Send(const LMREQUEST& request) { return qsmon.Send(request, kProcessWaitMs); }

    void ExpectAnsweredOne(const LMREQUEST& request, const char* what)
    {
        const Reply reply = Send(request);
        ASSERT_TRUE(reply.Arrived()) << what << ": " << reply.Describe();
        EXPECT_EQ(reply.Result(), 1) << what;
    }

    // Sends a request that waits for the operator, answers its dialog, and
    // returns the reply.
    void Operate(const LMREQUEST& request, const std::wstring& caption, const OperatorAction& action, Reply* reply,
                 bool tick = false)
    {
        PendingReply pending = qsmon.SendAsync(request);
        if (tick) {
            HWND dialog = nullptr;
            ASSERT_TRUE(Succeeded(WaitForWindow(WindowMatch::Caption(qsmon.ProcessId(), caption), kWindowWaitMs,
                                                &dialog)));
            WindowInfo settled;
            ASSERT_TRUE(Succeeded(WaitForSettled(dialog, kWindowWaitMs, &settled)));
            ASSERT_TRUE(Succeeded(SetCheckBox(dialog, IDC_DONTSHOW, true)));
        }
        const Outcome answered = AnswerDialog(qsmon.ProcessId(), caption, action);
        if (!answered) {
            // What became of the request tells why the dialog could not be answered.
            Reply early;
            const bool came = pending.Wait(kShortWaitMs, &early);
            FAIL() << answered.message << "\nthe request: " << (came ? early.Describe() : "still waiting");
        }
        ASSERT_TRUE(ReplyArrives(pending, kOperatorReplyMs, reply));
        EXPECT_EQ(reply->Result(), 1) << Narrow(caption);
    }

    // One label job as the print path drives it, answered by script.
    void RunJob(int session)
    {
        const JobScript& script = kScripts[session % 4];
        const std::wstring n = std::to_wstring(session);

        const MixStep identity = MakeMixStep(MixKind::Stateless, 0, 1);
        const Reply who = Send(identity.request);
        ASSERT_TRUE(who.Arrived()) << who.Describe();
        EXPECT_EQ(CheckMixAnswer(identity, who.response, who.size, names), "");

        // Tape width, with or without "do not show again".
        Reply tape;
        const std::wstring tapeTitle = L"确认标签宽度 " + n;
        ASSERT_NO_FATAL_FAILURE(Operate(MakeTitledRequest(LMCMD_TAPECHECK, tapeTitle, 263, 264), tapeTitle,
                                        script.tapeCheck, &tape, script.tickDontShow));
        EXPECT_EQ(tape.Answer(), script.tapeAnswer);
        EXPECT_TRUE(IdentityBlockIs(tape.response.u.answer, script.tickDontShow));

        // Printing, with the copies line and the Cancel button.
        const std::wstring printTitle = L"正在打印 " + n;
        ASSERT_NO_FATAL_FAILURE(ExpectAnsweredOne(MakeTitledRequest(LMCMD_PRINTING, printTitle, 0, session + 1),
                                                  "command 5"));
        HWND printing = nullptr;
        ASSERT_TRUE(Succeeded(
            WaitForWindow(WindowMatch::Caption(qsmon.ProcessId(), printTitle), kWindowWaitMs, &printing)));
        ASSERT_NO_FATAL_FAILURE(ExpectAnsweredOne(MakeForwardRequest(LMCMD_ENABLECANCEL, 1), "command 6"));
        ASSERT_NO_FATAL_FAILURE(ExpectAnsweredOne(MakeForwardRequest(LMCMD_SETCOPIES, session + 2), "command 14"));
        if (script.pressPrintingCancel) {
            ASSERT_TRUE(Succeeded(ClickButton(printing, IDCANCEL)));
            EXPECT_TRUE(WaitFor([printing] { return !IsWindowEnabled(GetDlgItem(printing, IDCANCEL)); },
                                kWindowWaitMs))
                << "the press disables the Cancel button";
        }
        const Reply cancelled = Send(MakeRequest(LMCMD_GETCANCEL));
        ASSERT_TRUE(cancelled.Arrived());
        EXPECT_EQ(cancelled.response.u.status.nStatus, script.pressPrintingCancel ? 1 : 0);

        // Tape feed, with a message box that the notice owns.
        const std::wstring feedTitle = L"正在送带 " + n;
        ASSERT_NO_FATAL_FAILURE(
            ExpectAnsweredOne(MakeTitledRequest(LMCMD_FEEDNOTICE, feedTitle, session % 2, 0), "command 3"));
        HWND feed = nullptr;
        ASSERT_TRUE(
            Succeeded(WaitForWindow(WindowMatch::Caption(qsmon.ProcessId(), feedTitle), kWindowWaitMs, &feed)));
        Reply feedBox;
        const std::wstring boxTitle = L"提示 " + n;
        ASSERT_NO_FATAL_FAILURE(Operate(MakeMessageBoxRequest(LMCMD_MSGBOX, boxTitle, L"请装入标签带。", MB_OKCANCEL),
                                        boxTitle, OperatorAction::Click(script.feedBoxButton), &feedBox));
        EXPECT_EQ(feedBox.Answer(), script.feedBoxButton);
        ASSERT_NO_FATAL_FAILURE(ExpectAnsweredOne(MakeTitledRequest(LMCMD_FEEDNOTICE, L"", 0, 1), "command 3 close"));
        ASSERT_TRUE(Succeeded(WaitForGone(feed, kWindowWaitMs)));

        // Resume question: closes the printing dialog first.
        Reply resume;
        const std::wstring resumeTitle = L"恢复打印 " + n;
        ASSERT_NO_FATAL_FAILURE(Operate(MakeTitledRequest(LMCMD_REPRINTCONFIRM, resumeTitle, session + 1), resumeTitle,
                                        OperatorAction::Click(script.resumeButton), &resume));
        EXPECT_EQ(resume.Answer(), script.resumeAnswer);
        EXPECT_TRUE(Succeeded(WaitForGone(printing, kWindowWaitMs))) << "the question closes the printing dialog";

        // A question that takes the foreground by joining its input.
        Reply question;
        const std::wstring questionTitle = L"询问 " + n;
        ASSERT_NO_FATAL_FAILURE(Operate(
            MakeMessageBoxRequest(LMCMD_MSGBOXFOREGROUND, questionTitle, L"继续下一个作业吗？", MB_YESNO | MB_ICONQUESTION),
            questionTitle, OperatorAction::Click(script.questionButton), &question));
        EXPECT_EQ(question.Answer(), script.questionButton);

        // Cleaning notice.
        const std::wstring cleanTitle = L"清洁 " + n;
        ASSERT_NO_FATAL_FAILURE(
            ExpectAnsweredOne(MakeTitledRequest(LMCMD_CLEANINGNOTICE, cleanTitle, 0, 0), "command 22"));
        HWND cleaning = nullptr;
        ASSERT_TRUE(Succeeded(
            WaitForWindow(WindowMatch::Caption(qsmon.ProcessId(), cleanTitle), kWindowWaitMs, &cleaning)));
        ASSERT_NO_FATAL_FAILURE(
            ExpectAnsweredOne(MakeTitledRequest(LMCMD_CLEANINGNOTICE, L"", 0, 1), "command 22 close"));
        ASSERT_TRUE(Succeeded(WaitForGone(cleaning, kWindowWaitMs)));
    }

    QsmonProcess qsmon;
    IdentityNames names;
};

double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

std::string Fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

TEST_F(Soak, MixedRequestsAndJobsLeaveTheMonitorAsItWas)
{
    const uint64_t requests = EnvNumber("QS_SOAK_REQUESTS", 1200);
    const uint64_t sessions = EnvNumber("QS_SOAK_SESSIONS", 4);
    const DWORD pid = qsmon.ProcessId();

    ProcessFigures cold;
    ASSERT_TRUE(ReadProcessFigures(pid, &cold));
    ReportFigures("soak.figures.cold", cold);

    // One cycle of each kind first, so that the first dialog's one-off costs
    // (resources, fonts, window classes) are behind the baseline.
    LoadPlan warm{qsmon.ServerName(), MixKind::WithNotices, 0, 0, MixCycleLength(MixKind::WithNotices) * 2};
    const LoadResult warmed = RunLoad(warm);
    ASSERT_TRUE(warmed.AllRight()) << warmed.firstProblem;
    ASSERT_NO_FATAL_FAILURE(RunJob(0));
    ProcessFigures start;
    ASSERT_TRUE(Succeeded(SettledFigures(pid, cold.threads, kProcessWaitMs, &start)));
    ReportFigures("soak.figures.start", start);

    // The mixed requests in whole cycles, so that no notice is left open,
    // in four parts with the figures after each, so that a trend shows.
    const uint64_t cycle = MixCycleLength(MixKind::WithNotices);
    const uint64_t cycles = std::max<uint64_t>((requests + cycle - 1) / cycle, 1);
    const uint64_t total = cycles * cycle;
    LoadResult mixed;
    const uint64_t kParts = 4;
    for (uint64_t part = 0; part < kParts; ++part) {
        const uint64_t first = cycles * part / kParts * cycle, end = cycles * (part + 1) / kParts * cycle;
        if (end == first)
            continue;
        LoadPlan plan{qsmon.ServerName(), MixKind::WithNotices, 0, warm.steps + first, end - first};
        mixed.Append(RunLoad(plan));
        ProcessFigures figures;
        ASSERT_TRUE(Succeeded(SettledFigures(pid, start.threads, kProcessWaitMs, &figures)));
        ReportFigures("soak.figures.after_" + std::to_string(end) + "_requests", figures);
    }
    EXPECT_EQ(mixed.sent, total);
    EXPECT_EQ(mixed.answeredRight, total) << mixed.firstProblem;
    EXPECT_EQ(mixed.lost, 0u);
    const double mixedSeconds = std::max(static_cast<double>(mixed.elapsedUs) / 1e6, 1e-6);
    ReportFigure("soak.requests", std::to_string(mixed.sent) + " sent, " + std::to_string(mixed.answeredRight) +
                                      " answered right, " + std::to_string(mixed.answeredWrong) + " wrong, " +
                                      std::to_string(mixed.lost) + " lost");
    ReportFigure("soak.requests.throughput",
                 Fixed(static_cast<double>(mixed.sent) / mixedSeconds, 0) + " requests/s over " +
                     Fixed(mixedSeconds, 1) + " s (round trip p50 " + std::to_string(mixed.PercentileUs(50)) +
                     " us, p99 " + std::to_string(mixed.PercentileUs(99)) + " us, max " +
                     std::to_string(mixed.PercentileUs(100)) + " us)");

    // Whole jobs, answered by script, with the figures after each quarter.
    const auto jobsStart = std::chrono::steady_clock::now();
    for (uint64_t s = 1; s <= sessions; ++s) {
        SCOPED_TRACE("job " + std::to_string(s));
        ASSERT_NO_FATAL_FAILURE(RunJob(static_cast<int>(s)));
        if (s % std::max<uint64_t>(sessions / 4, 1) == 0 && s != sessions) {
            ProcessFigures figures;
            ASSERT_TRUE(Succeeded(SettledFigures(pid, start.threads, kProcessWaitMs, &figures)));
            ReportFigures("soak.figures.after_" + std::to_string(s) + "_jobs", figures);
        }
    }
    const double jobSeconds = Seconds(std::chrono::steady_clock::now() - jobsStart);
    ReportFigure("soak.jobs", std::to_string(sessions) + " jobs in " + Fixed(jobSeconds, 1) + " s (" +
                                  Fixed(sessions ? jobSeconds / static_cast<double>(sessions) : 0.0, 2) +
                                  " s each, 5 dialogs answered and 3 notices each)");

    ProcessFigures end;
    ASSERT_TRUE(Succeeded(SettledFigures(pid, start.threads, kProcessWaitMs, &end)));
    ReportFigures("soak.figures.end", end);
    EXPECT_TRUE(NothingKept(start, end));
    EXPECT_EQ(VisibleWindowCount(pid), 0u) << DescribeTopLevelWindows(pid);

    ASSERT_TRUE(Succeeded(qsmon.Shutdown()));
}

}  // namespace
