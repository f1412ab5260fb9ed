// Forcing a window to the foreground fails (the test build qsmon_faults.exe
// with ForegroundForcingFails armed), as where the platform's foreground
// rules refuse it: every dialog is still made topmost, and a message box
// whose style asks for MB_SETFOREGROUND still takes the foreground, which
// the platform then gives it itself. (Under Wine, which applies no
// foreground lock, a window that is shown takes the foreground by itself,
// so whether the others reach it is not asserted here.)
#include <gtest/gtest.h>

#include <string>

#include "ui/monitor_windows.h"
#include "ui/msgbox_fixture.h"
#include "tools/driver/operator_input.h"
#include "tools/driver/paths.h"

namespace {

using namespace qsui;

MonitorUiOptions ForcingFailsBuild()
{
    return MonitorUiOptions::Program(ProgramPath(L"qsmon_faults.exe"),
                                     {{L"QSMON_FAULTS", L"ForegroundForcingFails=1"}});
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

class ForcingFailsDialogs : public ForcingFails, public ::testing::WithParamInterface<MonitorWindowCase> {};

// Whatever the technique of the window, the topmost placement follows the
// failed attempt.
TEST_P(ForcingFailsDialogs, AreStillMadeTopmost)
{
    const MonitorWindowCase& c = GetParam();
    ASSERT_TRUE(OpenMonitorWindow(qsmon, c, &pending, &box));
    EXPECT_TRUE(EndMonitorWindow(qsmon, c, *pending, box));
}

INSTANTIATE_TEST_SUITE_P(Faults, ForcingFailsDialogs, ::testing::ValuesIn(kMonitorWindows),
                         [](const ::testing::TestParamInfo<MonitorWindowCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
