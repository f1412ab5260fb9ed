// Notices and dialogs when their threads misbehave, driven through
// qsmon_faults.exe: a notice thread that is slow to make its dialog (held
// longer than any wait for its start could sensibly last), and a dialog or
// notice thread that cannot be started at all.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "notices/notice_support.h"
#include "resources/resource.h"
#include "uiharness/gtest_support.h"
#include "tools/driver/operator_input.h"
#include "tools/driver/paths.h"
#include "tools/driver/pending_reply.h"
#include "tools/driver/requests.h"
#include "tools/driver/window_search.h"

using namespace qsui;
using namespace qsnotice;

namespace {

// How long every notice thread waits before it makes its dialog.
constexpr DWORD kHoldMs = 8000;
// A request that may have to wait for a held notice thread.
constexpr DWORD kHeldReplyMs = kHoldMs + kProcessWaitMs;

EnvironmentOverrides Faults(const std::wstring& points)
{
    return {{L"QSMON_FAULTS", points}};
}

const std::wstring kHeldStart = L"NoticeStartHold=" + std::to_wstring(kHoldMs);

// ---- A close that comes before the notice's dialog exists -------------------

struct HeldCloseCase {
    const char* name;
    LMREQUEST (*open)(const std::wstring& title);
    LMREQUEST (*close)();
};

const HeldCloseCase kHeldCloseCases[] = {
    {"PrintingThenBraille", [](const std::wstring& t) { return OpenPrinting(LMCMD_PRINTING, t, 1); },
     [] { return MakeRequest(LMCMD_DAKOKUPRINT); }},
    {"FeedNoticeThenItsClose", [](const std::wstring& t) { return OpenFeedNotice(LMCMD_FEEDNOTICE, t, 0); },
     [] { return CloseFeedNotice(); }},
    {"CleaningNoticeThenShutdown",
     [](const std::wstring& t) { return OpenFeedNotice(LMCMD_CLEANINGNOTICE, t, 0); },
     [] { return MakeRequest(LMCMD_SHUTDOWN); }},
    {"PrintingThenShutdown", [](const std::wstring& t) { return OpenPrinting(LMCMD_PRINTINGEX, t, 3); },
     [] { return MakeRequest(LMCMD_SHUTDOWN); }},
};

void PrintTo(const HeldCloseCase& c, std::ostream* os)
{
    *os << c.name;
}

class HeldNoticeCloseTest : public NoticeTest, public ::testing::WithParamInterface<HeldCloseCase> {
protected:
    HeldNoticeCloseTest() : NoticeTest(L"qsmon_faults.exe", Faults(kHeldStart)) {}
};

// The notice's thread is still held when the close comes: the close is
// answered, the notice is never shown, the waits of 12 and 255 end, and the
// process ends.
TEST_P(HeldNoticeCloseTest, CloseIsCarriedOutWhenTheDialogAppears)
{
    const HeldCloseCase& c = GetParam();
    const std::wstring title = UniqueName(L"慢");
    ASSERT_TRUE(Answered(qsmon, c.open(title)));
    const LMREQUEST close = c.close();
    ASSERT_TRUE(Answered(qsmon, close, nullptr, kHeldReplyMs));
    const auto neverShown = [&]() {
        const std::vector<HWND> shown = FindWindows(WindowMatch::Caption(qsmon.ProcessId(), title));
        EXPECT_TRUE(shown.empty()) << DescribeTopLevelWindows(qsmon.ProcessId());
    };
    if (close.nCommand == LMCMD_SHUTDOWN) {
        // The notice thread has ended before the answer.
        neverShown();
        DWORD exitCode = 0;
        EXPECT_TRUE(qsmon.Process().WaitExit(kProcessWaitMs, &exitCode));
        return;
    }
    // Command 255 waits for the last notice thread: once it is answered, the
    // held notice has had every chance to show.
    ShutDownAndExpectExit(qsmon, neverShown, kHeldReplyMs);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldNoticeCloseTest, ::testing::ValuesIn(kHeldCloseCases),
                         [](const ::testing::TestParamInfo<HeldCloseCase>& info) { return info.param.name; });

// ---- A message box right after a feed notice --------------------------------

class BoxAfterHeldFeedNoticeTest : public NoticeTest, public ::testing::WithParamInterface<int32_t> {
protected:
    BoxAfterHeldFeedNoticeTest() : NoticeTest(L"qsmon_faults.exe", Faults(kHeldStart)) {}
};

// Command 1 or 26 right after command 3, while the notice's dialog does not
// exist yet: the notice is still forced to the front and made topmost under
// its own title, and the box is the notice's, in front of it.
TEST_P(BoxAfterHeldFeedNoticeTest, EachKeepsItsOwnForcing)
{
    const std::wstring feed = UniqueName(L"送带");
    const std::wstring caption = UniqueName(L"消息");
    ASSERT_TRUE(Answered(qsmon, OpenFeedNotice(LMCMD_FEEDNOTICE, feed, 0)));
    PendingReply box =
        qsmon.SendAsync(MakeMessageBoxRequest(GetParam(), caption, L"请确认", MB_OK), kHeldReplyMs + kOperatorReplyMs);

    HWND feedDlg = nullptr, boxWnd = nullptr;
    ASSERT_TRUE(NoticeShown(qsmon, feed, &feedDlg, kHeldReplyMs));
    ASSERT_TRUE(NoticeShown(qsmon, caption, &boxWnd, kHeldReplyMs));
    EXPECT_TRUE(Succeeded(WaitForState(
        feedDlg, [](const WindowInfo& w) { return w.topmost; }, "the feed notice topmost", kWindowWaitMs)));
    EXPECT_EQ(InspectWindow(boxWnd, false).owner, feedDlg);
    EXPECT_TRUE(Succeeded(WaitForForeground(boxWnd, kWindowWaitMs)));

    ASSERT_TRUE(Succeeded(ClickButton(boxWnd, IDOK)));
    Reply reply;
    ASSERT_TRUE(ReplyArrives(box, kWindowWaitMs, &reply));
    EXPECT_EQ(reply.Result(), 1);
    EXPECT_EQ(reply.Answer(), IDOK);
    ASSERT_TRUE(Answered(qsmon, CloseFeedNotice()));
    EXPECT_TRUE(Succeeded(WaitForGone(feedDlg, kWindowWaitMs)));
    ShutDownAndExpectExit(qsmon, {}, kHeldReplyMs);
}

INSTANTIATE_TEST_SUITE_P(Commands, BoxAfterHeldFeedNoticeTest, ::testing::Values(LMCMD_MSGBOX, LMCMD_MSGBOXFOREGROUND),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return info.param == LMCMD_MSGBOX ? std::string("Box") : std::string("ForegroundBox");
                         });

// ---- A thread that cannot be started ----------------------------------------

struct StartFailCase {
    const char* name;
    LMREQUEST (*request)(const std::wstring& title);
    int closeButton;  // 0: a notice, closed by closeRequest; else the button that ends the dialog
    LMREQUEST (*closeRequest)();
};

const StartFailCase kStartFailCases[] = {
    {"FeedNotice", [](const std::wstring& t) { return OpenFeedNotice(LMCMD_FEEDNOTICE, t, 1); }, 0,
     [] { return CloseFeedNotice(); }},
    {"Printing", [](const std::wstring& t) { return OpenPrinting(LMCMD_PRINTING, t, 2); }, 0,
     [] { return MakeRequest(LMCMD_DAKOKUPRINT); }},
    {"MessageBox",
     [](const std::wstring& t) { return MakeMessageBoxRequest(LMCMD_MSGBOXFOREGROUND, t, L"请确认", MB_OKCANCEL); },
     IDCANCEL, nullptr},
    {"TapeCheck", [](const std::wstring& t) { return MakeTitledRequest(LMCMD_TAPECHECK, t, 12, 9); }, IDCANCEL,
     nullptr},
    {"ResumeQuestion", [](const std::wstring& t) { return MakeTitledRequest(LMCMD_REPRINTCONFIRM, t, 3); },
     IDCANCEL, nullptr},
};

void PrintTo(const StartFailCase& c, std::ostream* os)
{
    *os << c.name;
}

class FailedThreadStartTest : public NoticeTest, public ::testing::WithParamInterface<StartFailCase> {
protected:
    FailedThreadStartTest() : NoticeTest(L"qsmon_faults.exe", Faults(L"ThreadStartFails=1")) {}
};

// The first thread start fails: that request answers nResult 0 and leaves
// nothing behind; the same request then works as usual.
TEST_P(FailedThreadStartTest, RequestAnswersZeroAndTheNextWorks)
{
    const StartFailCase& c = GetParam();
    const std::wstring failed = UniqueName(L"失败");
    const Reply first = qsmon.Send(c.request(failed), kWindowWaitMs);
    ASSERT_TRUE(first.Arrived()) << first.Describe();
    EXPECT_EQ(first.Result(), 0);
    EXPECT_TRUE(FindWindows(WindowMatch::Caption(qsmon.ProcessId(), failed)).empty());

    const std::wstring title = UniqueName(L"成功");
    HWND dialog = nullptr;
    if (c.closeButton == 0) {
        ASSERT_TRUE(Opens(qsmon, c.request(title), &dialog));
        ASSERT_TRUE(Answered(qsmon, c.closeRequest()));
        EXPECT_TRUE(Succeeded(WaitForGone(dialog, kWindowWaitMs)));
    } else {
        PendingReply pending = qsmon.SendAsync(c.request(title));
        ASSERT_TRUE(NoticeShown(qsmon, title, &dialog));
        ASSERT_TRUE(Succeeded(ClickButton(dialog, c.closeButton)));
        Reply reply;
        ASSERT_TRUE(ReplyArrives(pending, kWindowWaitMs, &reply));
        EXPECT_EQ(reply.Result(), 1);
        EXPECT_EQ(reply.Answer(), IDCANCEL);
    }
    ShutDownAndExpectExit(qsmon);
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedThreadStartTest, ::testing::ValuesIn(kStartFailCases),
                         [](const ::testing::TestParamInfo<StartFailCase>& info) { return info.param.name; });

}  // namespace
