// The printing progress dialog as the print pipeline and the operator use
// it: the copies line, the Cancel button and its flag, the keys that must
// not close it, and the commands that find no dialog open.
#include <gtest/gtest.h>

#include "notices/notice_support.h"
#include "uiharness/gtest_support.h"
#include "tools/driver/operator_input.h"
#include "tools/driver/paths.h"
#include "tools/driver/requests.h"
#include "tools/driver/window_search.h"
#include "resources/resource.h"

using namespace qsui;
using namespace qsnotice;

namespace {

class PrintingDialogTest : public NoticeTest {
protected:
    // Opens a printing dialog with command 5 and waits for it.
    void Open(int32_t copies, HWND* dialog, int32_t command = LMCMD_PRINTING)
    {
        const std::wstring title = UniqueName(L"打印");
        ASSERT_TRUE(Answered(qsmon, OpenPrinting(command, title, copies)));
        ASSERT_TRUE(NoticeShown(qsmon, title, dialog));
    }

    bool CancelEnabled(HWND dialog) { return ButtonEnabled(InspectWindow(dialog, true), IDCANCEL); }
};

TEST_F(PrintingDialogTest, CopiesLine)
{
    // The count of the opening command is shown whole; command 14 shows its
    // low 16 bits, unsigned.
    struct Case {
        int32_t command;
        int32_t value;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {LMCMD_PRINTING, 12, L"打印张数(  12)"},
        {LMCMD_PRINTING, -1, L"打印张数(  -1)"},
        {LMCMD_PRINTING, 70000, L"打印张数(70000)"},
        {LMCMD_PRINTING, 3, L"打印张数(   3)"},
        {LMCMD_SETCOPIES, 12, L"打印张数(  12)"},
        {LMCMD_SETCOPIES, 70000, L"打印张数(4464)"},
        {LMCMD_SETCOPIES, -1, L"打印张数(65535)"},
        {LMCMD_SETCOPIES, 65536, L"打印张数(   0)"},
        {LMCMD_SETCOPIES, 0, L"打印张数(   0)"},
    };
    HWND dialog = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE("command " + std::to_string(c.command) + " with " + std::to_string(c.value));
        if (c.command == LMCMD_PRINTING) {
            if (dialog) {
                ASSERT_TRUE(Answered(qsmon, MakeRequest(LMCMD_DAKOKUPRINT)));  // closes it
            }
            ASSERT_NO_FATAL_FAILURE(Open(c.value, &dialog));
        } else {
            // Sent synchronously: handled before the answer.
            ASSERT_TRUE(Answered(qsmon, MakeForwardRequest(c.command, c.value)));
        }
        EXPECT_EQ(ControlText(dialog, IDC_PRINTCOPIES), c.shown);
    }

    // Command 25 changes nothing that the operator sees.
    const WindowInfo before = InspectWindow(dialog, true);
    ASSERT_TRUE(Answered(qsmon, MakeForwardRequest(LMCMD_PRINTINGSIGNAL, 1234)));
    const WindowInfo after = InspectWindow(dialog, true);
    ASSERT_EQ(before.controls.size(), after.controls.size());
    for (size_t i = 0; i < before.controls.size(); ++i) {
        EXPECT_EQ(before.controls[i].text, after.controls[i].text);
        EXPECT_EQ(before.controls[i].enabled, after.controls[i].enabled);
    }
}

TEST_F(PrintingDialogTest, CancelButtonAndFlag)
{
    HWND dialog = nullptr;
    ASSERT_NO_FATAL_FAILURE(Open(1, &dialog));
    const HWND cancel = InspectWindow(dialog, true).Control(IDCANCEL)->hwnd;

    // Disabled at the start; the flag is clear.
    EXPECT_FALSE(CancelEnabled(dialog));
    EXPECT_EQ(CancelRequested(qsmon), 0);

    // Command 6 enables it and gives it the focus, and disables it again.
    ASSERT_TRUE(Answered(qsmon, MakeForwardRequest(LMCMD_ENABLECANCEL, 1)));
    EXPECT_TRUE(CancelEnabled(dialog));
    EXPECT_EQ(FocusOf(dialog), cancel);
    ASSERT_TRUE(Answered(qsmon, MakeForwardRequest(LMCMD_ENABLECANCEL, 0)));
    EXPECT_FALSE(CancelEnabled(dialog));
    ASSERT_TRUE(Answered(qsmon, MakeForwardRequest(LMCMD_ENABLECANCEL, -7)));
    EXPECT_TRUE(CancelEnabled(dialog));
    EXPECT_EQ(CancelRequested(qsmon), 0);

    // The operator presses Cancel: the request is recorded, the button
    // greys, the dialog stays.
    ASSERT_TRUE(Succeeded(ClickButton(dialog, IDCANCEL)));
    ASSERT_TRUE(Succeeded(WaitForDialogState(
        dialog, [](const WindowInfo& w) { return !ButtonEnabled(w, IDCANCEL); }, "Cancel disabled")));
    EXPECT_EQ(CancelRequested(qsmon), 1);
    ASSERT_TRUE(Succeeded(DrainPostedMessages(dialog)));
    EXPECT_TRUE(InspectWindow(dialog, false).visible);

    // From then on command 6 changes nothing.
    ASSERT_TRUE(Answered(qsmon, MakeForwardRequest(LMCMD_ENABLECANCEL, 1)));
    EXPECT_FALSE(CancelEnabled(dialog));
    EXPECT_EQ(CancelRequested(qsmon), 1);

    // A new printing dialog starts with a clear flag.
    HWND next = nullptr;
    ASSERT_NO_FATAL_FAILURE(Open(2, &next));
    EXPECT_EQ(CancelRequested(qsmon), 0);
}

// Enter, Esc and Alt+F4 leave every notice open. On the printing dialog
// they are no cancel request either while Cancel is disabled.
TEST_F(PrintingDialogTest, KeysLeaveEveryNoticeOpen)
{
    struct Key {
        const char* name;
        Outcome (*press)(HWND);
    };
    const Key keys[] = {{"Enter", PressEnter}, {"Esc", PressEscape}, {"Alt+F4", PressAltF4}};
    struct Dialog {
        int32_t command;
        int32_t kind;
    };
    const Dialog dialogs[] = {
        {LMCMD_FEEDNOTICE, 0}, {LMCMD_FEEDNOTICE, 1}, {LMCMD_CLEANINGNOTICE, 0},
        {LMCMD_PRINTING, 0},   {LMCMD_PRINTINGEX, 0},
    };
    for (const Dialog& d : dialogs) {
        const bool printing = d.command == LMCMD_PRINTING || d.command == LMCMD_PRINTINGEX;
        const std::wstring title = UniqueName(L"按键");
        ASSERT_TRUE(Answered(qsmon, printing ? OpenPrinting(d.command, title, 1)
                                             : OpenFeedNotice(d.command, title, d.kind)));
        HWND dialog = nullptr;
        ASSERT_TRUE(NoticeShown(qsmon, title, &dialog));
        for (const Key& k : keys) {
            SCOPED_TRACE(std::string(k.name) + " in the dialog of command " + std::to_string(d.command) +
                         " kind " + std::to_string(d.kind));
            ASSERT_TRUE(Succeeded(k.press(dialog)));
            ASSERT_TRUE(Succeeded(DrainPostedMessages(dialog)));
            const WindowInfo w = InspectWindow(dialog, false);
            EXPECT_TRUE(w.Exists() && w.visible) << DescribeHandle(dialog);
            if (printing) {
                EXPECT_EQ(CancelRequested(qsmon), 0);
            }
        }
        ASSERT_TRUE(Answered(qsmon, printing ? MakeRequest(LMCMD_DAKOKUPRINT) : CloseFeedNotice(d.command)));
        EXPECT_TRUE(Succeeded(WaitForGone(dialog, kWindowWaitMs)));
    }
}

Outcome PostSystemClose(HWND dialog)
{
    if (!::PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0))
        return Outcome::Failure("could not post SC_CLOSE");
    return Outcome::Success();
}

// While cancelling is possible: the Close item of the system menu is greyed,
// so Alt+F4 and the system's close command do nothing; Esc is the Cancel
// command, recorded like the button, and the dialog still stays.
TEST_F(PrintingDialogTest, KeysWhileCancelIsEnabled)
{
    HWND dialog = nullptr;
    ASSERT_NO_FATAL_FAILURE(Open(1, &dialog));
    ASSERT_TRUE(Answered(qsmon, MakeForwardRequest(LMCMD_ENABLECANCEL, 1)));

    struct Case {
        const char* what;
        Outcome (*press)(HWND);
        int32_t cancelled;
    };
    const Case cases[] = {
        {"Alt+F4", PressAltF4, 0},
        {"SC_CLOSE", PostSystemClose, 0},
        {"Esc", PressEscape, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Succeeded(c.press(dialog)));
        ASSERT_TRUE(Succeeded(DrainPostedMessages(dialog)));
        const WindowInfo w = InspectWindow(dialog, true);
        EXPECT_TRUE(w.visible);
        EXPECT_EQ(ButtonEnabled(w, IDCANCEL), c.cancelled == 0);
        EXPECT_EQ(CancelRequested(qsmon), c.cancelled);
    }
}

TEST_F(PrintingDialogTest, CommandsWithNoDialogOpenAnswerOne)
{
    struct Case {
        const char* what;
        LMREQUEST request;
    };
    const Case cases[] = {
        {"6 enable", MakeForwardRequest(LMCMD_ENABLECANCEL, 1)},
        {"6 disable", MakeForwardRequest(LMCMD_ENABLECANCEL, 0)},
        {"7", MakeRequest(LMCMD_GETCANCEL)},
        {"14", MakeForwardRequest(LMCMD_SETCOPIES, 5)},
        {"25", MakeForwardRequest(LMCMD_PRINTINGSIGNAL, 5)},
        {"3 close", CloseFeedNotice(LMCMD_FEEDNOTICE)},
        {"22 close", CloseFeedNotice(LMCMD_CLEANINGNOTICE)},
    };
    // First with nothing ever opened, then after a printing dialog and a
    // feed notice have been closed.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string("command ") + c.what + (pass ? " after close" : ""));
            Reply reply;
            EXPECT_TRUE(Answered(qsmon, c.request, &reply));
            if (c.request.nCommand == LMCMD_GETCANCEL) {
                EXPECT_EQ(reply.response.u.status.nStatus, 0);
            }
        }
        HWND dialog = nullptr;
        ASSERT_NO_FATAL_FAILURE(Open(1, &dialog));
        ASSERT_TRUE(Answered(qsmon, MakeRequest(LMCMD_DAKOKUPRINT)));
        const std::wstring feed = UniqueName(L"送带");
        ASSERT_TRUE(Opens(qsmon, OpenFeedNotice(LMCMD_FEEDNOTICE, feed, 0), &dialog));
        ASSERT_TRUE(Answered(qsmon, CloseFeedNotice()));
        ASSERT_TRUE(NoNoticeShown(qsmon, feed));
    }
    EXPECT_TRUE(Succeeded(qsmon.Shutdown()));
}

}  // namespace
