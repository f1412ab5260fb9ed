// Who owns a message box. Without MB_SETFOREGROUND, or with it while no
// notice thread is pending, the box has no owner. With MB_SETFOREGROUND while
// a notice thread is pending, the box is owned by whatever window is in the
// foreground when it is shown (another program's window included), and that
// window is disabled while the box is up. While the tape-feed notice is open
// the box is owned by the notice instead.
#include <gtest/gtest.h>

#include <string>

#include "ui/msgbox_fixture.h"
#include "tools/driver/text.h"

namespace {

using namespace qsui;

const wchar_t kFeedTitle[] = L"正在送带";
const wchar_t kPrintingTitle[] = L"正在打印";

// What the monitor shows, and who holds the foreground, when the box is
// asked for.
enum class Before {
    Nothing,               // a fresh monitor, no notice thread ever started
    FeedOpenedAndClosed,   // the feed notice came and went: its thread is pending
    PrintingHolderFront,   // the printing dialog is up, the holder took the foreground back
    PrintingInFront,       // the printing dialog is up and in the foreground
    FeedOpen,              // the feed notice is up
};

enum class Owner { None, Holder, Printing, Feed };

struct OwnerCase {
    const char* name;
    Before before;
    int32_t command;
    UINT style;
    Owner owner;
    bool forced;  // taken to the foreground and made topmost by the hook
};

void PrintTo(const OwnerCase& c, std::ostream* os)
{
    *os << c.name;
}

const OwnerCase kOwnerCases[] = {
    {"NoNoticeThread", Before::Nothing, LMCMD_MSGBOX, MB_OKCANCEL | MB_SETFOREGROUND, Owner::None, true},
    {"PendingWithoutSetForeground", Before::FeedOpenedAndClosed, LMCMD_MSGBOX, MB_OKCANCEL, Owner::None, true},
    {"PendingOwnedByHolder", Before::FeedOpenedAndClosed, LMCMD_MSGBOX, MB_OKCANCEL | MB_SETFOREGROUND,
     Owner::Holder, true},
    {"PendingOwnedByHolderAttach", Before::FeedOpenedAndClosed, LMCMD_MSGBOXFOREGROUND,
     MB_OKCANCEL | MB_SETFOREGROUND, Owner::Holder, true},
    {"PrintingUpHolderOwns", Before::PrintingHolderFront, LMCMD_MSGBOXFOREGROUND, MB_OKCANCEL | MB_SETFOREGROUND,
     Owner::Holder, true},
    {"PrintingUpAndInFront", Before::PrintingInFront, LMCMD_MSGBOX, MB_OKCANCEL | MB_SETFOREGROUND,
     Owner::Printing, true},
    {"PrintingUpWithoutSetForeground", Before::PrintingInFront, LMCMD_MSGBOX, MB_OKCANCEL, Owner::None, true},
    // The box runs on the request window's thread, with no hook.
    {"FeedNoticeOpen", Before::FeedOpen, LMCMD_MSGBOX, MB_OKCANCEL, Owner::Feed, false},
    {"FeedNoticeOpenSetForeground", Before::FeedOpen, LMCMD_MSGBOXFOREGROUND, MB_OKCANCEL | MB_SETFOREGROUND,
     Owner::Feed, false},
};

class MessageBoxOwnerTest : public MessageBoxTest, public ::testing::WithParamInterface<OwnerCase> {
protected:
    // Sends a notice request, answered at once.
    ::testing::AssertionResult Notice(const LMREQUEST& request)
    {
        Reply reply = qsmon.Send(request);
        if (!reply.Arrived() || reply.Result() != 1)
            return ::testing::AssertionFailure() << "command " << request.nCommand << ": " << reply.Describe();
        return ::testing::AssertionSuccess();
    }

    // Opens a notice and waits until it has taken the foreground and is done
    // with its initialisation (the dialog's own showing at the end of it
    // activates it again, which would take the foreground back from a
    // holder that took it too early).
    ::testing::AssertionResult OpenNotice(const LMREQUEST& request, const wchar_t* title, HWND* window)
    {
        ::testing::AssertionResult r = Notice(request);
        if (r)
            r = Succeeded(WaitForWindow(WindowMatch::Caption(qsmon.ProcessId(), title), kWindowWaitMs, window));
        if (r)
            r = Succeeded(WaitForForeground(*window, kWindowWaitMs));
        return r ? Succeeded(WaitForSettled(*window, kWindowWaitMs, nullptr)) : r;
    }

    ::testing::AssertionResult Prepare(Before before)
    {
        const LMREQUEST openFeed = MakeTitledRequest(LMCMD_FEEDNOTICE, kFeedTitle, 0, 0);
        const LMREQUEST closeFeed = MakeTitledRequest(LMCMD_FEEDNOTICE, kFeedTitle, 0, 1);
        const LMREQUEST openPrinting = MakeTitledRequest(LMCMD_PRINTING, kPrintingTitle, 0, 3);
        ::testing::AssertionResult r = ::testing::AssertionSuccess();
        switch (before) {
        case Before::Nothing:
            return r;
        case Before::FeedOpenedAndClosed:
            r = OpenNotice(openFeed, kFeedTitle, &feed);
            if (r)
                r = Notice(closeFeed);
            if (r)
                r = Succeeded(WaitForGone(feed, kWindowWaitMs));
            feed = nullptr;
            break;
        case Before::PrintingHolderFront:
            r = OpenNotice(openPrinting, kPrintingTitle, &printing);
            break;
        case Before::PrintingInFront:
            return OpenNotice(openPrinting, kPrintingTitle, &printing);
        case Before::FeedOpen:
            r = OpenNotice(openFeed, kFeedTitle, &feed);
            break;
        }
        return r ? Succeeded(holder.TakeForeground()) : r;
    }

    HWND Expected(Owner owner) const
    {
        switch (owner) {
        case Owner::Holder: return holder.Window();
        case Owner::Printing: return printing;
        case Owner::Feed: return feed;
        case Owner::None: break;
        }
        return nullptr;
    }

    HWND feed = nullptr;
    HWND printing = nullptr;
};

TEST_P(MessageBoxOwnerTest, OwnerIsTheOneExpected)
{
    const OwnerCase& c = GetParam();
    ASSERT_TRUE(Prepare(c.before));
    const HWND owner = Expected(c.owner);

    pending.emplace(qsmon.SendAsync(MakeMessageBoxRequest(c.command, kTitle, kText, c.style)));
    ASSERT_TRUE(WaitForBox(kTitle, c.forced));
    EXPECT_EQ(info.owner, owner) << "owned by " << DescribeHandle(info.owner) << ", expected "
                                 << DescribeHandle(owner);
    if (c.forced) {
        EXPECT_TRUE(info.topmost);
        EXPECT_TRUE(info.foreground);
    }
    // A box disables its owner while it is up.
    if (owner) {
        EXPECT_FALSE(::IsWindowEnabled(owner)) << DescribeHandle(owner);
    }

    EXPECT_TRUE(AnswersWith(OperatorAction::Click(IDCANCEL), IDCANCEL));
    if (owner) {
        EXPECT_TRUE(Succeeded(WaitForState(
            owner, [](const WindowInfo& w) { return w.enabled; }, "the owner to be enabled again", kWindowWaitMs)));
    }
}

INSTANTIATE_TEST_SUITE_P(Owners, MessageBoxOwnerTest, ::testing::ValuesIn(kOwnerCases),
                         [](const ::testing::TestParamInfo<OwnerCase>& info) { return info.param.name; });

}  // namespace
