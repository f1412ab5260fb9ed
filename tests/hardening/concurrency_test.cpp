// Eight sender processes against one monitor at once: every request is
// answered once, with its own answer, in each sender's order, and the
// relay's record shows each message posted, answered and closed exactly
// once.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "base/handle.h"
#include "hardening/hardening_support.h"
#include "hardening/load_run.h"
#include "hardening/relay_log.h"
#include "tools/driver/child_process.h"
#include "uiharness/gtest_support.h"
#include "tools/driver/paths.h"
#include "tools/driver/qsmon_process.h"
#include "tools/driver/text.h"

namespace {

using namespace qsui;
using namespace qshard;

const int kSenders = 8;

TEST(Concurrency, EightSendersAreEachAnsweredOnceInTheirOwnOrder)
{
    const uint64_t steps = EnvNumber("QS_CONCURRENCY_STEPS", 240);
    RecordedMonitor recorded;
    QsmonProcess& qsmon = recorded.Process();
    ASSERT_TRUE(Succeeded(qsmon.Start()));

    // All senders wait for one event, so that they start together.
    const std::wstring go = UniqueName(L"qshard-go-");
    CHandle event(CreateEventW(nullptr, TRUE, FALSE, go.c_str()));
    ASSERT_TRUE(event) << LastErrorText();

    std::vector<std::unique_ptr<TempFile>> reports;
    std::vector<ChildProcess> senders(kSenders);
    std::map<int32_t, int> expectedByCommand;
    for (int k = 0; k < kSenders; ++k) {
        // Sender 0 opens and closes notices while the others query.
        const MixKind kind = k == 0 ? MixKind::WithNotices : MixKind::Stateless;
        for (uint64_t i = 0; i < steps; ++i)
            ++expectedByCommand[MakeMixStep(kind, static_cast<uint32_t>(k), i).request.nCommand];
        reports.emplace_back(new TempFile(L"qshard-sender"));
        const std::wstring exe = ProgramPath(L"qs_load_sender.exe");
        const std::wstring commandLine = Quoted(exe) + L" --server " + Quoted(qsmon.ServerName()) + L" --sender " +
                                         std::to_wstring(k) + L" --steps " + std::to_wstring(steps) + L" --kind " +
                                         (k == 0 ? L"notices" : L"stateless") + L" --report " +
                                         Quoted(reports.back()->Path()) + L" --go " + go;
        ASSERT_TRUE(Succeeded(senders[k].Start(exe, commandLine)));
    }
    ASSERT_TRUE(SetEvent(event.Get()));

    uint64_t totalRight = 0, slowestUs = 0;
    std::vector<uint32_t> p99s;
    for (int k = 0; k < kSenders; ++k) {
        SCOPED_TRACE("sender " + std::to_string(k));
        DWORD exitCode = 0;
        ASSERT_TRUE(senders[k].WaitExit(120000, &exitCode)) << "the sender did not finish";
        LoadResult result;
        ASSERT_TRUE(LoadResult::Parse(reports[k]->Read(), &result)) << "no report";
        EXPECT_EQ(result.sent, steps);
        EXPECT_EQ(result.answeredRight, steps) << result.firstProblem;
        EXPECT_EQ(result.lost, 0u);
        EXPECT_EQ(exitCode, 0u);
        totalRight += result.answeredRight;
        slowestUs = std::max(slowestUs, result.elapsedUs);
    }

    // The relay's side, read once the monitor has ended and every call is
    // in the record: each request of the senders posted, answered and
    // closed once, besides the monitor's start-up no-ops and the shutdown.
    ASSERT_TRUE(Succeeded(qsmon.Shutdown()));
    std::map<std::string, int> answered;
    EXPECT_EQ(CheckEachMessageOnce(recorded.Calls(), &answered), "");
    ++expectedByCommand[LMCMD_SHUTDOWN];
    int answeredTotal = 0, expectedTotal = 0;
    for (const auto& entry : answered)
        answeredTotal += entry.second;
    for (const auto& entry : expectedByCommand) {
        expectedTotal += entry.second;
        if (entry.first != LMCMD_NOP) {
            EXPECT_EQ(answered[std::to_string(entry.first)], entry.second) << "answers to command " << entry.first;
        }
    }
    const int startupNops = answered[std::to_string(LMCMD_NOP)] - expectedByCommand[LMCMD_NOP];
    EXPECT_GE(startupNops, 1) << "the no-ops of the senders and of the start-up";
    EXPECT_EQ(answeredTotal, expectedTotal + startupNops) << "answers to commands no sender sent";

    ReportFigure("concurrency.requests", std::to_string(kSenders) + " senders x " + std::to_string(steps) +
                                             " requests, " + std::to_string(totalRight) + " answered right");
    ReportFigure("concurrency.throughput",
                 std::to_string(slowestUs ? totalRight * 1000000 / slowestUs : 0) +
                     " requests/s with every call recorded (" + std::to_string(slowestUs / 1000) + " ms in all)");
}

}  // namespace
