// F1 in every dialog and message box the monitor shows. None of them has
// help: the key shows nothing, ends nothing and answers nothing, and the
// dialog stays up until the operator answers it or a request closes it, with
// the same answer as without the key.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "notices/notice_support.h"
#include "tools/driver/operator_input.h"
#include "tools/driver/requests.h"
#include "tools/driver/window_search.h"

namespace {

using namespace qsui;
using namespace qsnotice;

struct HelpCase {
    const char* name;
    LMREQUEST open;       // shows the dialog; its title is its caption
    std::wstring title;
    bool waitsForAnswer;  // a confirmation or message box: answered when the operator has answered
    int press;            // the button that then ends it
    int32_t answer;       // and the nAnswer that comes back
    LMREQUEST close;      // a notice: the request that closes it
};

void PrintTo(const HelpCase& c, std::ostream* os) { *os << c.name; }

HelpCase Asking(const char* name, const LMREQUEST& open, const std::wstring& title, int press, int32_t answer)
{
    return HelpCase{name, open, title, true, press, answer, MakeRequest(LMCMD_NOP)};
}

HelpCase Notice(const char* name, const LMREQUEST& open, const std::wstring& title, const LMREQUEST& close)
{
    return HelpCase{name, open, title, false, 0, 0, close};
}

const std::wstring kText = L"帮助键";

const HelpCase kHelpCases[] = {
    Asking("TapeCheck", MakeTitledRequest(LMCMD_TAPECHECK, L"帮助 1001", 263, 264), L"帮助 1001", IDCANCEL, IDCANCEL),
    Asking("TapeCheckRemain", MakeTitledRequest(LMCMD_TAPECHECKREMAIN, L"帮助 1011", 263, 263, 1), L"帮助 1011", IDOK,
           IDOK),
    Asking("ResumeQuestion", MakeTitledRequest(LMCMD_REPRINTCONFIRM, L"帮助 1009", 3), L"帮助 1009", IDCANCEL, 2),
    Asking("MessageBox", MakeMessageBoxRequest(LMCMD_MSGBOX, L"帮助 消息 1", kText, MB_OKCANCEL), L"帮助 消息 1",
           IDCANCEL, IDCANCEL),
    Asking("MessageBoxForeground",
           MakeMessageBoxRequest(LMCMD_MSGBOXFOREGROUND, L"帮助 消息 26", kText, MB_YESNO | MB_SETFOREGROUND),
           L"帮助 消息 26", IDNO, IDNO),
    Notice("Feed", OpenFeedNotice(LMCMD_FEEDNOTICE, L"帮助 1002", 0), L"帮助 1002", CloseFeedNotice()),
    Notice("FeedAndCut", OpenFeedNotice(LMCMD_FEEDNOTICE, L"帮助 1003", 1), L"帮助 1003", CloseFeedNotice()),
    Notice("Cleaning", OpenFeedNotice(LMCMD_CLEANINGNOTICE, L"帮助 1010", 0), L"帮助 1010",
           CloseFeedNotice(LMCMD_CLEANINGNOTICE)),
    Notice("Printing", OpenPrinting(LMCMD_PRINTING, L"帮助 1004", 3), L"帮助 1004", MakeRequest(LMCMD_DAKOKUPRINT)),
    Notice("PrintingEx", OpenPrinting(LMCMD_PRINTINGEX, L"帮助 1012", 3), L"帮助 1012",
           MakeRequest(LMCMD_DAKOKUPRINT)),
};

class HelpKey : public NoticeTest, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(HelpKey, ShowsNothingAndEndsNothing)
{
    const HelpCase& c = GetParam();
    std::optional<PendingReply> pending;
    HWND dialog = nullptr;
    if (c.waitsForAnswer) {
        pending.emplace(qsmon.SendAsync(c.open));
        ASSERT_TRUE(Succeeded(WaitForWindow(WindowMatch::Caption(qsmon.ProcessId(), c.title), kWindowWaitMs, &dialog)));
    } else {
        ASSERT_TRUE(Opens(qsmon, c.open, &dialog));
    }
    ASSERT_TRUE(Succeeded(WaitForSettled(dialog, kWindowWaitMs, nullptr)));

    ASSERT_TRUE(Succeeded(PressF1(dialog)));
    // Once the dialog has taken the key and whatever it posted in turn:
    ASSERT_TRUE(Succeeded(DrainPostedMessages(dialog)));
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(FindWindows(WindowMatch::Dialog(qsmon.ProcessId())).size(), 1u)
        << DescribeTopLevelWindows(qsmon.ProcessId());

    if (c.waitsForAnswer) {
        EXPECT_FALSE(pending->IsDone()) << "the key answered the request";
        ASSERT_TRUE(Succeeded(ClickButton(dialog, c.press)));
        Reply reply;
        ASSERT_TRUE(ReplyArrives(*pending, kOperatorReplyMs, &reply));
        EXPECT_EQ(reply.Result(), 1);
        EXPECT_EQ(reply.Answer(), c.answer);
    } else {
        ASSERT_TRUE(Answered(qsmon, c.close));
    }
    EXPECT_TRUE(Succeeded(WaitForGone(dialog, kWindowWaitMs)));
}

INSTANTIATE_TEST_SUITE_P(EveryDialog, HelpKey, ::testing::ValuesIn(kHelpCases),
                         [](const ::testing::TestParamInfo<HelpCase>& info) { return std::string(info.param.name); });

}  // namespace
