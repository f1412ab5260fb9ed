// Which template each notice command shows, what the printing dialog writes
// into it, and what the commands whose templates are not carried leave
// behind.
#include <gtest/gtest.h>

#include <vector>

#include "notices/notice_support.h"
#include "uiharness/gtest_support.h"
#include "tools/driver/paths.h"
#include "tools/driver/requests.h"
#include "tools/driver/window_search.h"
#include "resources/resource.h"

using namespace qsui;
using namespace qsnotice;

namespace {

// The ids of the dialog's controls, in Z order.
std::vector<int> ControlIds(HWND dialog)
{
    std::vector<int> ids;
    for (const ControlInfo& c : InspectWindow(dialog, true).controls)
        ids.push_back(c.id);
    return ids;
}

class NoticeTemplateTest : public NoticeTest {};

TEST_F(NoticeTemplateTest, FeedNoticeTemplateFollowsCommandAndKind)
{
    struct Case {
        int32_t command;
        int32_t kind;
        const wchar_t* text;
    };
    const Case cases[] = {
        {LMCMD_FEEDNOTICE, 1, kFeedCutText},
        {LMCMD_FEEDNOTICE, 0, kFeedText},
        {LMCMD_FEEDNOTICE, 2, kFeedText},
        {LMCMD_FEEDNOTICE, -1, kFeedText},
        {LMCMD_CLEANINGNOTICE, 0, kCleaningText},
        {LMCMD_CLEANINGNOTICE, 1, kCleaningText},
        {LMCMD_CLEANINGNOTICE, 2, kCleaningText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("command " + std::to_string(c.command) + " kind " + std::to_string(c.kind));
        const std::wstring title = UniqueName(L"通知");
        ASSERT_TRUE(Succeeded(holder.TakeForeground()));
        ASSERT_TRUE(Answered(qsmon, OpenFeedNotice(c.command, title, c.kind)));
        HWND notice = nullptr;
        ASSERT_TRUE(NoticeShown(qsmon, title, &notice));
        EXPECT_TRUE(Succeeded(WaitForForeground(notice, kWindowWaitMs)));

        WindowInfo w = InspectWindow(notice, true);
        EXPECT_TRUE(w.topmost);
        ASSERT_EQ(w.controls.size(), 1u) << w.Describe();
        EXPECT_EQ(w.controls[0].text, c.text);
        // No button and no system menu: nothing the operator could close it with.
        EXPECT_TRUE(w.ControlsOfClass(L"Button").empty());
        EXPECT_EQ(w.style & WS_SYSMENU, 0u);

        // Either command closes the open notice.
        ASSERT_TRUE(Answered(qsmon, CloseFeedNotice(c.command)));
        EXPECT_TRUE(Succeeded(WaitForGone(notice, kWindowWaitMs)));
    }
}

TEST_F(NoticeTemplateTest, PrintingTemplateFollowsCommand)
{
    struct Case {
        int32_t command;
        std::vector<int> controls;
    };
    const Case cases[] = {
        {LMCMD_PRINTING, {IDCANCEL, IDC_PRINTSTATUS, IDC_PRINTCOPIES}},
        {LMCMD_PRINTINGEX, {IDCANCEL, IDC_PRINTSTATUS, IDC_PRINTMIDDLE, IDC_PRINTCOPIES}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("command " + std::to_string(c.command));
        const std::wstring title = UniqueName(L"打印");
        ASSERT_TRUE(Succeeded(holder.TakeForeground()));
        ASSERT_TRUE(Answered(qsmon, OpenPrinting(c.command, title, 7)));
        HWND dialog = nullptr;
        ASSERT_TRUE(NoticeShown(qsmon, title, &dialog));
        EXPECT_TRUE(Succeeded(WaitForForeground(dialog, kWindowWaitMs)));

        WindowInfo w = InspectWindow(dialog, true);
        EXPECT_TRUE(w.topmost);
        EXPECT_EQ(ControlIds(dialog), c.controls) << w.Describe();
        EXPECT_EQ(ControlText(dialog, IDC_PRINTSTATUS), kPrintingText);
        EXPECT_EQ(ControlText(dialog, IDC_PRINTCOPIES), CopiesLine(7));
        if (c.command == LMCMD_PRINTINGEX) {
            // The middle line keeps the template's empty text, between the
            // status line and the copies line.
            const ControlInfo* middle = w.Control(IDC_PRINTMIDDLE);
            ASSERT_NE(middle, nullptr);
            EXPECT_EQ(middle->text, L"");
            EXPECT_LT(w.Control(IDC_PRINTSTATUS)->rect.top, middle->rect.top);
            EXPECT_LT(middle->rect.top, w.Control(IDC_PRINTCOPIES)->rect.top);
        }

        // Command 12 closes the printing dialog.
        ASSERT_TRUE(Answered(qsmon, MakeRequest(LMCMD_DAKOKUPRINT)));
        EXPECT_TRUE(Succeeded(WaitForGone(dialog, kWindowWaitMs)));
    }
}

// Template 1008 is not carried: command 13 shows nothing, and what later
// commands do with the printing dialog reaches nothing that is gone.
TEST_F(NoticeTemplateTest, InstantPrintingShowsNothingAndLaterCommandsAreSafe)
{
    const std::wstring instant = UniqueName(L"即印");
    ASSERT_TRUE(Answered(qsmon, OpenPrinting(LMCMD_PRINTING, UniqueName(L"先前"), 4)));
    ASSERT_TRUE(Answered(qsmon, MakeRequest(LMCMD_DAKOKUPRINT)));  // closes it again
    ASSERT_TRUE(Answered(qsmon, OpenPrinting(LMCMD_INSTANTPRINTING, instant)));

    Reply status;
    ASSERT_TRUE(Answered(qsmon, MakeForwardRequest(LMCMD_ENABLECANCEL, 1)));
    ASSERT_TRUE(Answered(qsmon, MakeForwardRequest(LMCMD_SETCOPIES, 9)));
    ASSERT_TRUE(Answered(qsmon, MakeForwardRequest(LMCMD_PRINTINGSIGNAL, 3)));
    ASSERT_TRUE(Answered(qsmon, MakeRequest(LMCMD_GETCANCEL), &status));
    EXPECT_EQ(status.response.u.status.nStatus, 0);

    // A later printing dialog opens normally; by then the one of command 13
    // has come and gone without a window.
    const std::wstring later = UniqueName(L"打印");
    ASSERT_TRUE(Answered(qsmon, OpenPrinting(LMCMD_PRINTING, later, 2)));
    HWND dialog = nullptr;
    ASSERT_TRUE(NoticeShown(qsmon, later, &dialog));
    EXPECT_TRUE(FindWindows(WindowMatch::Caption(qsmon.ProcessId(), instant)).empty());
    EXPECT_TRUE(Succeeded(qsmon.Shutdown()));
}

// With template 1008 carried, command 13 shows the count that the last
// command 5 or 24 carried, whatever came in between.
//
// Each window in between is up before the next command. Sent back to back,
// the commands have three notice threads make their windows at once, just
// as the printing dialog's window goes; under Wine on X that can hang those
// threads for good inside the X library, whatever the monitor does
// (docs/testing.md, "Windows made at once under Wine").
TEST_F(AllTemplatesTest, InstantPrintingShowsTheLastCount)
{
    const std::wstring earlier = UniqueName(L"先前");
    ASSERT_TRUE(Answered(qsmon, OpenPrinting(LMCMD_PRINTINGEX, earlier, 321)));
    HWND notice = nullptr;
    ASSERT_TRUE(NoticeShown(qsmon, earlier, &notice));
    ASSERT_TRUE(Answered(qsmon, MakeRequest(LMCMD_DAKOKUPRINT)));  // closes it; shows the braille notice
    ASSERT_TRUE(NoticeShown(qsmon, earlier, &notice));
    ASSERT_TRUE(Opens(qsmon, OpenFeedNotice(LMCMD_FEEDNOTICE, UniqueName(L"送带"), 0), &notice));

    const std::wstring title = UniqueName(L"即印");
    ASSERT_TRUE(Answered(qsmon, OpenPrinting(LMCMD_INSTANTPRINTING, title, 999)));
    HWND dialog = nullptr;
    ASSERT_TRUE(NoticeShown(qsmon, title, &dialog));
    EXPECT_EQ(ControlIds(dialog), (std::vector<int>{IDCANCEL, IDC_PRINTSTATUS, IDC_PRINTCOPIES}));
    EXPECT_EQ(ControlText(dialog, IDC_PRINTSTATUS), kPrintingText);
    EXPECT_EQ(ControlText(dialog, IDC_PRINTCOPIES), CopiesLine(321));
    EXPECT_FALSE(InspectWindow(dialog, true).Control(IDCANCEL)->enabled);
    EXPECT_TRUE(Succeeded(qsmon.Shutdown()));
}

// With template 1007 carried, command 12 closes the printing dialog before
// the braille notice starts, and the notice takes the last title.
TEST_F(AllTemplatesTest, BrailleNoticeFollowsTheClosedPrintingDialog)
{
    const std::wstring title = UniqueName(L"打印");
    ASSERT_TRUE(Answered(qsmon, OpenPrinting(LMCMD_PRINTING, title, 1)));
    HWND printing = nullptr;
    ASSERT_TRUE(NoticeShown(qsmon, title, &printing));

    ASSERT_TRUE(Answered(qsmon, MakeRequest(LMCMD_DAKOKUPRINT)));
    // The printing dialog's thread has ended before the reply: its window
    // is gone already.
    EXPECT_FALSE(::IsWindow(printing));
    HWND braille = nullptr;
    ASSERT_TRUE(NoticeShown(qsmon, title, &braille));
    EXPECT_NE(braille, printing);
    EXPECT_TRUE(InspectWindow(braille, true).ControlsOfClass(L"Button").empty());
    EXPECT_TRUE(Succeeded(qsmon.Shutdown()));
}

}  // namespace
