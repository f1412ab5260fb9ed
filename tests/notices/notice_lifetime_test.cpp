// How long each notice lives and what reaches it: closes and updates that
// come before its window exists, command 12 while a notice nobody closes is
// up, notices that a newer one replaced, the shutdown, and a message box
// while the feed notice is open.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "notices/notice_support.h"
#include "uiharness/gtest_support.h"
#include "tools/driver/operator_input.h"
#include "tools/driver/paths.h"
#include "tools/driver/pending_reply.h"
#include "tools/driver/requests.h"
#include "tools/driver/window_search.h"
#include "resources/resource.h"

using namespace qsui;
using namespace qsnotice;

namespace {

class NoticeLifetimeTest : public NoticeTest {};
class AllTemplatesLifetimeTest : public AllTemplatesTest {};

// A close sent right after the open, while the notice's window may not
// exist yet, still closes it; so does command 255 right after an open, and
// an update right after command 5 shows.
TEST_F(NoticeLifetimeTest, CloseRightAfterOpenTakesEffect)
{
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE("round " + std::to_string(i));
        const std::wstring title = UniqueName(L"送带");
        ASSERT_TRUE(Answered(qsmon, OpenFeedNotice(LMCMD_FEEDNOTICE, title, i % 2)));
        ASSERT_TRUE(Answered(qsmon, CloseFeedNotice()));
        EXPECT_TRUE(NoNoticeShown(qsmon, title));
    }
    // The open and the close on two connections at once.
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE("concurrent round " + std::to_string(i));
        const std::wstring title = UniqueName(L"清洁");
        PendingReply open = qsmon.SendAsync(OpenFeedNotice(LMCMD_CLEANINGNOTICE, title, 0), kWindowWaitMs);
        ASSERT_TRUE(Answered(qsmon, CloseFeedNotice(LMCMD_CLEANINGNOTICE)));
        Reply reply;
        ASSERT_TRUE(ReplyArrives(open, kWindowWaitMs, &reply));
        // The close may have come before the open; then it closed nothing,
        // and the notice is closed here.
        ASSERT_TRUE(Answered(qsmon, CloseFeedNotice(LMCMD_CLEANINGNOTICE)));
        EXPECT_TRUE(NoNoticeShown(qsmon, title));
    }
    const std::wstring last = UniqueName(L"送带");
    ASSERT_TRUE(Answered(qsmon, OpenFeedNotice(LMCMD_FEEDNOTICE, last, 0)));
    ShutDownAndExpectExit(qsmon);
}

TEST_F(NoticeLifetimeTest, UpdateRightAfterOpenShows)
{
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("round " + std::to_string(i));
        const std::wstring title = UniqueName(L"打印");
        ASSERT_TRUE(Answered(qsmon, OpenPrinting(LMCMD_PRINTING, title, 1)));
        ASSERT_TRUE(Answered(qsmon, MakeForwardRequest(LMCMD_SETCOPIES, 77 + i)));
        ASSERT_TRUE(Answered(qsmon, MakeForwardRequest(LMCMD_ENABLECANCEL, 1)));
        HWND dialog = nullptr;
        ASSERT_TRUE(NoticeShown(qsmon, title, &dialog));
        EXPECT_TRUE(Succeeded(WaitForDialogState(
            dialog,
            [&](const WindowInfo& w) {
                return ButtonEnabled(w, IDCANCEL) && w.Control(IDC_PRINTCOPIES) &&
                       w.Control(IDC_PRINTCOPIES)->text == CopiesLine(77 + i);
            },
            "Cancel enabled and the copies line updated")));
        ASSERT_TRUE(Answered(qsmon, MakeRequest(LMCMD_DAKOKUPRINT)));
        EXPECT_FALSE(::IsWindow(dialog));
    }
}

// Command 12 closes the printing dialog and waits for it; a feed notice that
// the last notice thread shows and nobody has closed stays up, and the
// request service goes on.
TEST_F(NoticeLifetimeTest, BrailleCommandWithFeedNoticeUpDoesNotHang)
{
    const std::wstring printing = UniqueName(L"打印");
    const std::wstring feed = UniqueName(L"送带");
    ASSERT_TRUE(Answered(qsmon, OpenPrinting(LMCMD_PRINTING, printing, 1)));
    HWND printingDlg = nullptr, feedDlg = nullptr;
    ASSERT_TRUE(NoticeShown(qsmon, printing, &printingDlg));
    ASSERT_TRUE(Opens(qsmon, OpenFeedNotice(LMCMD_FEEDNOTICE, feed, 0), &feedDlg));

    PendingReply braille = qsmon.SendAsync(MakeRequest(LMCMD_DAKOKUPRINT), kWindowWaitMs);
    Reply reply;
    ASSERT_TRUE(ReplyArrives(braille, kWindowWaitMs, &reply));
    EXPECT_EQ(reply.Result(), 1);
    EXPECT_TRUE(Succeeded(WaitForGone(printingDlg, kWindowWaitMs)));
    EXPECT_TRUE(InspectWindow(feedDlg, false).visible);

    // The feed notice is still the session's and closes as usual.
    ASSERT_TRUE(Answered(qsmon, CloseFeedNotice()));
    EXPECT_TRUE(Succeeded(WaitForGone(feedDlg, kWindowWaitMs)));
    ShutDownAndExpectExit(qsmon);
}

// Two feed notices opened one after the other: the session refers to the
// newer one only. Command 255 closes it and waits for its thread only; the
// older one is still up when the answer comes, and the process ends all the
// same.
TEST_F(NoticeLifetimeTest, ShutdownClosesTheNewerOfTwoFeedNotices)
{
    const std::wstring older = UniqueName(L"旧");
    const std::wstring newer = UniqueName(L"新");
    HWND olderDlg = nullptr, newerDlg = nullptr;
    ASSERT_TRUE(Opens(qsmon, OpenFeedNotice(LMCMD_FEEDNOTICE, older, 0), &olderDlg));
    ASSERT_TRUE(Opens(qsmon, OpenFeedNotice(LMCMD_FEEDNOTICE, newer, 1), &newerDlg));

    ShutDownAndExpectExit(qsmon, [&]() {
        // The newer notice's thread has ended before the answer; the older
        // one is still up.
        EXPECT_FALSE(::IsWindow(newerDlg));
        EXPECT_TRUE(InspectWindow(olderDlg, false).visible);
    });
}

// An older printing dialog that a newer one replaced gets no more updates,
// its Cancel is not the session's, and it does not keep the process from
// ending.
TEST_F(NoticeLifetimeTest, OlderPrintingDialogIsLeftAloneAndDoesNotBlockExit)
{
    const std::wstring older = UniqueName(L"旧");
    const std::wstring newer = UniqueName(L"新");
    HWND olderDlg = nullptr, newerDlg = nullptr;
    ASSERT_TRUE(Opens(qsmon, OpenPrinting(LMCMD_PRINTING, older, 1), &olderDlg));
    ASSERT_TRUE(Answered(qsmon, MakeForwardRequest(LMCMD_ENABLECANCEL, 1)));
    ASSERT_TRUE(Opens(qsmon, OpenPrinting(LMCMD_PRINTINGEX, newer, 2), &newerDlg));

    ASSERT_TRUE(Answered(qsmon, MakeForwardRequest(LMCMD_SETCOPIES, 55)));
    ASSERT_TRUE(Answered(qsmon, MakeForwardRequest(LMCMD_ENABLECANCEL, 0)));
    EXPECT_EQ(ControlText(newerDlg, IDC_PRINTCOPIES), CopiesLine(55));
    EXPECT_EQ(ControlText(olderDlg, IDC_PRINTCOPIES), CopiesLine(1));
    EXPECT_TRUE(InspectWindow(olderDlg, true).Control(IDCANCEL)->enabled);

    // The operator cancels in the older one: the session does not see it.
    ASSERT_TRUE(Succeeded(ClickButton(olderDlg, IDCANCEL)));
    ASSERT_TRUE(Succeeded(WaitForDialogState(
        olderDlg, [](const WindowInfo& w) { return !ButtonEnabled(w, IDCANCEL); }, "Cancel disabled")));
    EXPECT_EQ(CancelRequested(qsmon), 0);

    ShutDownAndExpectExit(qsmon);
}

// Opens a feed notice and, while it is open, asks for a message box of the
// given style; both windows go to *feedDlg and *boxWnd. The box's request is
// answered only once the box is closed.
PendingReply OpenFeedNoticeWithMessageBox(QsmonProcess& qsmon, UINT type, HWND* feedDlg, HWND* boxWnd)
{
    EXPECT_TRUE(Opens(qsmon, OpenFeedNotice(LMCMD_FEEDNOTICE, UniqueName(L"送带"), 0), feedDlg));
    const std::wstring caption = UniqueName(L"消息");
    PendingReply box = qsmon.SendAsync(MakeMessageBoxRequest(LMCMD_MSGBOX, caption, L"请确认", type));
    EXPECT_TRUE(NoticeShown(qsmon, caption, boxWnd));
    return box;
}

// A message box asked for while the feed notice is open is owned by the
// notice and answered with the button pressed.
TEST_F(NoticeLifetimeTest, MessageBoxWhileFeedNoticeIsOpenIsOwnedByIt)
{
    HWND feedDlg = nullptr, boxWnd = nullptr;
    PendingReply box = OpenFeedNoticeWithMessageBox(qsmon, MB_OKCANCEL, &feedDlg, &boxWnd);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(InspectWindow(boxWnd, false).owner, feedDlg);

    ASSERT_TRUE(Succeeded(ClickButton(boxWnd, IDCANCEL)));
    Reply reply;
    ASSERT_TRUE(ReplyArrives(box, kWindowWaitMs, &reply));
    EXPECT_EQ(reply.Result(), 1);
    EXPECT_EQ(reply.Answer(), IDCANCEL);
    EXPECT_TRUE(InspectWindow(feedDlg, false).visible);

    ASSERT_TRUE(Answered(qsmon, CloseFeedNotice()));
    EXPECT_TRUE(Succeeded(WaitForGone(feedDlg, kWindowWaitMs)));
}

// The print pipeline closes the feed notice while the message box it owns is
// still up (the close arrives inside the box's modal loop): the close is
// answered, the notice goes, and the box's request is still answered.
TEST_F(NoticeLifetimeTest, FeedNoticeClosedUnderItsMessageBox)
{
    HWND feedDlg = nullptr, boxWnd = nullptr;
    PendingReply box = OpenFeedNoticeWithMessageBox(qsmon, MB_OK, &feedDlg, &boxWnd);
    ASSERT_FALSE(HasFailure());

    ASSERT_TRUE(Answered(qsmon, CloseFeedNotice()));
    EXPECT_TRUE(Succeeded(WaitForGone(feedDlg, kWindowWaitMs)));
    if (::IsWindow(boxWnd))
        ClickButton(boxWnd, IDOK);
    Reply reply;
    ASSERT_TRUE(ReplyArrives(box, kWindowWaitMs, &reply));
    EXPECT_EQ(reply.Result(), 1);
    ShutDownAndExpectExit(qsmon);
}

// With every template carried: command 255 closes the feed notice, the
// printing dialog and the braille notice, and the process ends.
TEST_F(AllTemplatesLifetimeTest, ShutdownClosesEveryKindOfNotice)
{
    const std::wstring printing = UniqueName(L"打印");
    const std::wstring braille = UniqueName(L"盲文");
    const std::wstring feed = UniqueName(L"送带");
    HWND printingDlg = nullptr, brailleDlg = nullptr, feedDlg = nullptr;

    // The braille notice takes the title of the last titled request.
    ASSERT_TRUE(Answered(qsmon, OpenPrinting(LMCMD_PRINTING, braille, 1)));
    ASSERT_TRUE(Answered(qsmon, MakeRequest(LMCMD_DAKOKUPRINT)));
    ASSERT_TRUE(NoticeShown(qsmon, braille, &brailleDlg));
    ASSERT_TRUE(Opens(qsmon, OpenPrinting(LMCMD_PRINTING, printing, 2), &printingDlg));
    ASSERT_TRUE(Opens(qsmon, OpenFeedNotice(LMCMD_FEEDNOTICE, feed, 0), &feedDlg));

    ShutDownAndExpectExit(qsmon, [&]() {
        // Each close is handled before the next is sent, and the last notice
        // thread (the feed notice's) has ended before the answer.
        EXPECT_FALSE(::IsWindow(feedDlg));
        for (HWND dialog : {printingDlg, brailleDlg}) {
            const WindowInfo w = InspectWindow(dialog, false);
            EXPECT_FALSE(w.Exists() && w.visible) << w.Describe();
        }
    });
}

// Every kind of dialog that can be open when command 255 comes: the braille
// notice, the printing dialog, the feed notice, and a message box that the
// feed notice owns (the other dialogs hold the request service until they
// are answered, so 255 cannot come while they are up; it is served here from
// within the box's modal loop). Each notice is gone, and the last notice
// thread (the feed notice's) has ended, before 255 is answered; the box,
// which lives on the request window's thread, ends with the process, and
// its request is answered too.
TEST_F(AllTemplatesLifetimeTest, ShutdownWithEveryKindOfDialogOpen)
{
    const std::wstring printing = UniqueName(L"打印");
    const std::wstring braille = UniqueName(L"盲文");
    const std::wstring feed = UniqueName(L"送带");
    const std::wstring caption = UniqueName(L"消息");
    HWND printingDlg = nullptr, brailleDlg = nullptr, feedDlg = nullptr, boxWnd = nullptr;

    ASSERT_TRUE(Answered(qsmon, OpenPrinting(LMCMD_PRINTING, braille, 1)));
    ASSERT_TRUE(Answered(qsmon, MakeRequest(LMCMD_DAKOKUPRINT)));
    ASSERT_TRUE(NoticeShown(qsmon, braille, &brailleDlg));
    ASSERT_TRUE(Opens(qsmon, OpenPrinting(LMCMD_PRINTINGEX, printing, 2), &printingDlg));
    ASSERT_TRUE(Opens(qsmon, OpenFeedNotice(LMCMD_CLEANINGNOTICE, feed, 0), &feedDlg));
    PendingReply box = qsmon.SendAsync(MakeMessageBoxRequest(LMCMD_MSGBOXFOREGROUND, caption, L"请确认", MB_OK));
    ASSERT_TRUE(NoticeShown(qsmon, caption, &boxWnd));
    ASSERT_EQ(InspectWindow(boxWnd, false).owner, feedDlg);

    ShutDownAndExpectExit(qsmon, [&]() {
        EXPECT_FALSE(::IsWindow(feedDlg));
        for (HWND dialog : {printingDlg, brailleDlg}) {
            const WindowInfo w = InspectWindow(dialog, false);
            EXPECT_FALSE(w.Exists() && w.visible) << w.Describe();
        }
        Reply reply;
        EXPECT_TRUE(ReplyArrives(box, kWindowWaitMs, &reply));
        EXPECT_EQ(reply.Result(), 1);
    });
}

// With template 1007 carried, the braille notice is closed by nothing but
// command 255. A second command 12 must not wait for the first notice's
// thread: that would stop the request service for good.
TEST_F(AllTemplatesLifetimeTest, SecondBrailleCommandDoesNotHang)
{
    const std::wstring first = UniqueName(L"盲文");
    ASSERT_TRUE(Answered(qsmon, OpenPrinting(LMCMD_PRINTING, first, 1)));
    ASSERT_TRUE(Answered(qsmon, MakeRequest(LMCMD_DAKOKUPRINT)));
    HWND firstDlg = nullptr;
    ASSERT_TRUE(NoticeShown(qsmon, first, &firstDlg));

    // A close with nothing to close sets the title and starts no thread:
    // the first braille notice's thread stays the last notice thread.
    const std::wstring second = UniqueName(L"盲文");
    ASSERT_TRUE(Answered(qsmon, CloseFeedNotice(LMCMD_FEEDNOTICE, second)));
    PendingReply again = qsmon.SendAsync(MakeRequest(LMCMD_DAKOKUPRINT), kWindowWaitMs);
    Reply reply;
    ASSERT_TRUE(ReplyArrives(again, kWindowWaitMs, &reply));
    HWND secondDlg = nullptr;
    ASSERT_TRUE(NoticeShown(qsmon, second, &secondDlg));
    EXPECT_TRUE(InspectWindow(firstDlg, false).visible);

    ShutDownAndExpectExit(qsmon);
}

}  // namespace
