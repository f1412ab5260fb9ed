// Faults injected into the monitor's test build (qsmon_faults.exe, whose
// fault points QSMON_FAULTS arms): a branch that throws, and a user name
// that cannot be read. Through the real process, as the print path meets
// them.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

#include "hardening/hardening_support.h"
#include "hardening/relay_log.h"
#include "protocol/lmfields.h"
#include "resources/resource.h"
#include "uiharness/gtest_support.h"
#include "tools/driver/identity.h"
#include "tools/driver/operator_action.h"
#include "tools/driver/operator_input.h"
#include "tools/driver/paths.h"
#include "tools/driver/process_figures.h"
#include "tools/driver/requests.h"
#include "tools/driver/text.h"
#include "tools/driver/window_search.h"

namespace {

using namespace qsui;
using namespace qshard;

QsmonProcess::Options FaultyMonitor(const std::wstring& faults)
{
    QsmonProcess::Options options;
    options.exePath = ProgramPath(L"qsmon_faults.exe");
    options.environment = {{L"QSMON_FAULTS", faults}};
    return options;
}

bool AllZeroAfterResult(const LMRESPONSE& response)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&response);
    return std::all_of(bytes + sizeof response.nResult, bytes + sizeof response, [](uint8_t b) { return b == 0; });
}

// ---------------------------------------------------------------------------
// A branch that throws: its request is answered once, with nResult 0 and
// nothing else, and the monitor serves the next request as usual.

struct ThrowCase {
    const char* name;
    LMREQUEST request;  // its command's branch throws
    LMREQUEST next;     // served as usual afterwards
};

void PrintTo(const ThrowCase& c, std::ostream* os) { *os << c.name; }

class BranchThrows : public ::testing::TestWithParam<ThrowCase> {};

TEST_P(BranchThrows, AnswersZeroOnceAndServesOn)
{
    const ThrowCase& c = GetParam();
    QsmonProcess qsmon(FaultyMonitor(L"BranchThrows=" + std::to_wstring(c.request.nCommand)));
    ASSERT_TRUE(Succeeded(qsmon.Start()));
    // Twice: the fault stays armed, and each request gets its one answer.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const Reply reply = qsmon.Send(c.request);
        ASSERT_TRUE(reply.Arrived()) << reply.Describe();
        EXPECT_EQ(reply.Result(), 0);
        EXPECT_TRUE(AllZeroAfterResult(reply.response)) << "a response of nothing but nResult 0";
        const Reply next = qsmon.Send(c.next);
        ASSERT_TRUE(next.Arrived()) << "the request after it: " << next.Describe();
        EXPECT_EQ(next.Result(), 1);
    }
    // Nothing was shown for the request whose branch threw.
    EXPECT_EQ(VisibleWindowCount(qsmon.ProcessId()), 0u) << DescribeTopLevelWindows(qsmon.ProcessId());
    ASSERT_TRUE(qsmon.IsRunning());
    if (c.request.nCommand != LMCMD_SHUTDOWN) {
        EXPECT_TRUE(Succeeded(qsmon.Shutdown()));
    } else {
        qsmon.Kill();
    }
}

const ThrowCase kThrowCases[] = {
    {"Identity", MakeRequest(LMCMD_GETIDENTITY), MakeRequest(LMCMD_NOP)},
    {"TapeCheck", MakeTitledRequest(LMCMD_TAPECHECK, L"抛出异常", 263, 264), MakeRequest(LMCMD_NOP)},
    {"FeedNotice", MakeTitledRequest(LMCMD_FEEDNOTICE, L"抛出异常", 1, 0), MakeRequest(LMCMD_NOP)},
    {"MessageBox", MakeMessageBoxRequest(LMCMD_MSGBOX, L"抛出异常", L"正文", MB_OK), MakeRequest(LMCMD_NOP)},
    {"Shutdown", MakeRequest(LMCMD_SHUTDOWN), MakeRequest(LMCMD_NOP)},
};

INSTANTIATE_TEST_SUITE_P(Faults, BranchThrows, ::testing::ValuesIn(kThrowCases),
                         [](const ::testing::TestParamInfo<ThrowCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The session's user name cannot be read: command 4 falls back on the name
// of the user that runs the monitor; when that cannot be read either, it
// answers nResult 0 with the computer name and an empty user name. The
// identity block of a confirmation is filled all the same.

// The name of the user that runs this process (and the monitor).
std::wstring ProcessUserName()
{
    wchar_t user[256] = {};
    DWORD size = 256;
    return GetUserNameW(user, &size) ? user : L"";
}

struct UserNameCase {
    const char* name;
    unsigned level;  // UserNameUnreadable: 1 the session's name, 2 the fallback too
    int32_t nResult;
    bool userRead;
};

void PrintTo(const UserNameCase& c, std::ostream* os) { *os << c.name; }

class UserNameUnreadable : public ::testing::TestWithParam<UserNameCase> {};

TEST_P(UserNameUnreadable, IdentityQueryFallsBack)
{
    const UserNameCase& c = GetParam();
    QsmonProcess qsmon(FaultyMonitor(L"UserNameUnreadable=" + std::to_wstring(c.level)));
    ASSERT_TRUE(Succeeded(qsmon.Start()));
    const Reply reply = qsmon.Send(MakeRequest(LMCMD_GETIDENTITY));
    ASSERT_TRUE(reply.Arrived()) << reply.Describe();
    EXPECT_EQ(reply.Result(), c.nResult);
    const std::wstring computer = FromU16(ReadField(reply.response.u.identity.szQueryComputer));
    const std::wstring user = FromU16(ReadField(reply.response.u.identity.szQueryUser));
    EXPECT_EQ(Narrow(computer), Narrow(ComputerName()));
    const std::wstring expectedUser = c.userRead ? ProcessUserName() : L"";
    EXPECT_EQ(Narrow(user), Narrow(expectedUser));
    if (c.userRead) {
        EXPECT_FALSE(user.empty());
    }
    EXPECT_TRUE(Succeeded(qsmon.Shutdown()));
}

TEST_P(UserNameUnreadable, ConfirmationStillReportsTheIdentity)
{
    const UserNameCase& c = GetParam();
    QsmonProcess qsmon(FaultyMonitor(L"UserNameUnreadable=" + std::to_wstring(c.level)));
    ASSERT_TRUE(Succeeded(qsmon.Start()));
    const std::wstring title = L"用户名不可读";
    PendingReply pending = qsmon.SendAsync(MakeTitledRequest(LMCMD_TAPECHECK, title, 263, 264));
    HWND dialog = nullptr;
    ASSERT_TRUE(Succeeded(WaitForWindow(WindowMatch::Caption(qsmon.ProcessId(), title), kWindowWaitMs, &dialog)));
    ASSERT_TRUE(Succeeded(SetCheckBox(dialog, IDC_DONTSHOW, true)));
    ASSERT_TRUE(Succeeded(ClickButton(dialog, IDOK)));
    Reply reply;
    ASSERT_TRUE(ReplyArrives(pending, kWindowWaitMs, &reply));
    EXPECT_EQ(reply.Result(), 1);
    EXPECT_EQ(reply.Answer(), IDOK);
    const LMRESP_ANSWER& a = reply.response.u.answer;
    EXPECT_EQ(a.bIdentity, 1);
    EXPECT_EQ(Narrow(FromU16(ReadField(a.szComputer))), Narrow(ComputerName()));
    EXPECT_EQ(Narrow(FromU16(ReadField(a.szUser))), Narrow(c.userRead ? ProcessUserName() : L""));
    EXPECT_TRUE(Succeeded(qsmon.Shutdown()));
}

const UserNameCase kUserNameCases[] = {
    {"SessionNameOnly", 1, 1, true},
    {"SessionNameAndFallback", 2, 0, false},
};

INSTANTIATE_TEST_SUITE_P(Faults, UserNameUnreadable, ::testing::ValuesIn(kUserNameCases),
                         [](const ::testing::TestParamInfo<UserNameCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// A notice whose start finds no memory to hand its dialog over to its
// thread: the request is answered with nResult 0, no thread of it is left
// behind (not even one that never ran), and the next notice opens.

TEST(NoticeHandOverNoMemory, LeavesNoThreadBehindAndTheNextNoticeOpens)
{
    QsmonProcess qsmon(FaultyMonitor(L"NoticeHandOverNoMemory=1"));
    ASSERT_TRUE(Succeeded(qsmon.Start()));
    const unsigned long threads = CountThreads(qsmon.ProcessId());
    ASSERT_GT(threads, 0u);
    const std::wstring title = L"无内存的通知";
    const Reply failed = qsmon.Send(MakeTitledRequest(LMCMD_PRINTING, title, 0, 3));
    ASSERT_TRUE(failed.Arrived()) << failed.Describe();
    EXPECT_EQ(failed.Result(), 0);
    EXPECT_TRUE(Succeeded(WaitForThreadCount(qsmon.ProcessId(), threads, kShortWaitMs)))
        << "a thread of the notice that could not start was left behind";

    const Reply opened = qsmon.Send(MakeTitledRequest(LMCMD_PRINTING, title, 0, 3));
    ASSERT_TRUE(opened.Arrived()) << opened.Describe();
    EXPECT_EQ(opened.Result(), 1);
    HWND notice = nullptr;
    EXPECT_TRUE(Succeeded(WaitForWindow(WindowMatch::Caption(qsmon.ProcessId(), title), kWindowWaitMs, &notice)));
    EXPECT_TRUE(Succeeded(qsmon.Shutdown()));
}

// ---------------------------------------------------------------------------
// The relay's I/O thread finds no memory for its first allocations (the
// recording relay's QSRELAY_IO_ALLOCATIONS_FAIL): it serves on all the same.
// A request that came as memory ran out may be refused (its sender is told
// at once) and is sent again; every request is answered in the end.

class RelayIoNoMemory : public ::testing::TestWithParam<unsigned> {};

TEST_P(RelayIoNoMemory, TheRelayServesOn)
{
    const unsigned failures = GetParam();
    RecordedMonitor recorded(std::wstring(), {{L"QSRELAY_IO_ALLOCATIONS_FAIL", std::to_wstring(failures)}});
    QsmonProcess& qsmon = recorded.Process();
    ASSERT_TRUE(Succeeded(qsmon.Start())) << "the relay stopped serving";
    constexpr int kRequests = 10;
    for (int i = 0; i < kRequests; ++i) {
        Reply reply;
        EXPECT_TRUE(WaitFor(
            [&] {
                reply = qsmon.Send(MakeRequest(LMCMD_NOP));
                return reply.status != RTOU_E_DISCONNECTED;
            },
            kShortWaitMs))
            << "request " << i;
        EXPECT_TRUE(reply.Arrived() && reply.Result() == 1) << "request " << i << ": " << reply.Describe();
    }
    ASSERT_TRUE(Succeeded(qsmon.Shutdown()));
    const std::vector<LoggedCall> closes = CallsNamed(recorded.Calls(), "RtouCloseServer");
    ASSERT_EQ(closes.size(), 1u);
    const std::string failed = closes.front().Field("io_allocations_failed");
    ASSERT_FALSE(failed.empty()) << "no allocation of the I/O thread failed";
    EXPECT_GE(std::stoul(failed), 1u);
    EXPECT_LE(std::stoul(failed), failures);
}

INSTANTIATE_TEST_SUITE_P(Faults, RelayIoNoMemory, ::testing::Values(1u, 2u, 3u, 6u),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                             return "Failures" + std::to_string(info.param);
                         });

}  // namespace
