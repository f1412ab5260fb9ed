// Forcing a window to the foreground fails (the test build qsmon_faults.exe
// with ForegroundForcingFails armed), as where the platform's foreground
// rules refuse it: every dialog is still made topmost, and a message box
// whose style asks for MB_SETFOREGROUND still takes the foreground, which
// the platform then gives it itself. (Under Wine, which applies no
// foreground lock, a window that is shown takes the foreground by itself,
// so whether the others reach it is not asserted here.)
#include <gtest/gtest.h>

#include <string>

#include "ui/msgbox_fixture.h"
#include "support/ui/operator_input.h"
#include "support/ui/paths.h"

namespace {

using namespace qsui;

QsmonProcess::Options ForcingFailsBuild()
{
    QsmonProcess::Options options;
    options.exePath = ProgramPath(L"qsmon_faults.exe");
    options.environment = {{L"QSMON_FAULTS", L"ForegroundForcingFails=1"}};
    return options;
}

class ForcingFails : public MessageBoxTest {
protected:
    ForcingFails() : MessageBoxTest(ForcingFailsBuild()) {}
};

struct BoxCase {
    const char* name;
    int32_t command;
    UINT style;
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

const BoxCase kSetForegroundCases[] = {
    {"Command1", LMCMD_MSGBOX, MB_OKCANCEL | MB_SETFOREGROUND},
    {"Command26", LMCMD_MSGBOXFOREGROUND, MB_OKCANCEL | MB_SETFOREGROUND},
};

class ForcingFailsSetForeground : public ForcingFails, public ::testing::WithParamInterface<BoxCase> {};

// The box's own MB_SETFOREGROUND takes the foreground; the hook still makes
// it topmost.
TEST_P(ForcingFailsSetForeground, TheBoxStillTakesTheForeground)
{
    const BoxCase& c = GetParam();
    ASSERT_TRUE(Show(MakeMessageBoxRequest(c.command, kTitle, kText, c.style), kTitle));
    EXPECT_TRUE(info.topmost);
    EXPECT_TRUE(info.foreground);
    EXPECT_FALSE(holder.HoldsForeground());
    EXPECT_TRUE(AnswersWith(OperatorAction::Click(IDOK), IDOK));
}

INSTANTIATE_TEST_SUITE_P(Faults, ForcingFailsSetForeground, ::testing::ValuesIn(kSetForegroundCases),
                         [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

struct DialogCase {
    const char* name;
    LMREQUEST open;
    std::wstring title;
    LMREQUEST close;  // ends it: a request, or command 0 to press Cancel
};

void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

const DialogCase kDialogCases[] = {
    {"MessageBox", MakeMessageBoxRequest(LMCMD_MSGBOX, L"强制失败 1", kText, MB_OKCANCEL), L"强制失败 1",
     MakeRequest(0)},
    {"MessageBoxForeground", MakeMessageBoxRequest(LMCMD_MSGBOXFOREGROUND, L"强制失败 26", kText, MB_OKCANCEL),
     L"强制失败 26", MakeRequest(0)},
    {"TapeCheck", MakeTitledRequest(LMCMD_TAPECHECK, L"强制失败 1001", 263, 264), L"强制失败 1001", MakeRequest(0)},
    {"FeedNotice", MakeTitledRequest(LMCMD_FEEDNOTICE, L"强制失败 1002", 0, 0), L"强制失败 1002",
     MakeTitledRequest(LMCMD_FEEDNOTICE, L"", 0, 1)},
    {"Printing", MakeTitledRequest(LMCMD_PRINTING, L"强制失败 1004", 0, 3), L"强制失败 1004",
     MakeRequest(LMCMD_DAKOKUPRINT)},
};

class ForcingFailsDialogs : public ForcingFails, public ::testing::WithParamInterface<DialogCase> {};

// Whatever the technique of the window, the topmost placement follows the
// failed attempt.
TEST_P(ForcingFailsDialogs, AreStillMadeTopmost)
{
    const DialogCase& c = GetParam();
    pending.emplace(qsmon.SendAsync(c.open));
    ASSERT_TRUE(WaitForBox(c.title, false));
    ASSERT_TRUE(Succeeded(WaitForState(
        box, [](const WindowInfo& w) { return w.visible && w.topmost; }, "the window to be visible and topmost",
        kWindowWaitMs)));
    if (c.close.nCommand == 0) {
        ASSERT_TRUE(Succeeded(ClickButton(box, IDCANCEL)));
        Reply reply;
        ASSERT_TRUE(ReplyArrives(*pending, kOperatorReplyMs, &reply));
        EXPECT_EQ(reply.Result(), 1);
    } else {
        Reply reply;
        ASSERT_TRUE(ReplyArrives(*pending, kWindowWaitMs, &reply));
        EXPECT_EQ(reply.Result(), 1);
        const Reply closed = qsmon.Send(c.close);
        EXPECT_TRUE(closed.Arrived() && closed.Result() == 1) << closed.Describe();
    }
    EXPECT_TRUE(Succeeded(WaitForGone(box, kWindowWaitMs)));
}

INSTANTIATE_TEST_SUITE_P(Faults, ForcingFailsDialogs, ::testing::ValuesIn(kDialogCases),
                         [](const ::testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

}  // namespace
