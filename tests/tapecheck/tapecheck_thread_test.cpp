// The confirmation's thread inside a test program that plays the monitor's
// part (the application object and a session), so that the test sees what
// an operator cannot: when the dialog beeps compared with when the hook
// forced it, the answer to F1, and the five tries when no template loads.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "dialogs/branches/tapecheckbranch.h"
#include "dialogs/dialogthread.h"
#include "dialogs/tapecheck.h"
#include "inprocess/session_test.h"
#include "protocol/lmfields.h"
#include "resources/resource.h"
#include "tools/driver/foreground_holder.h"
#include "tools/driver/operator_input.h"
#include "tools/driver/paths.h"
#include "tools/driver/text.h"
#include "tools/driver/wait.h"
#include "tools/driver/window_search.h"
#include "uiharness/monitor_ui_test.h"
#include "uiharness/sequence.h"

namespace {

using namespace qsui;

// The in-process fixture on the monitor-UI fixture without a monitor
// process: this program plays the monitor's part, with the holder in the
// foreground.
class TapeCheckThreadTest : public SessionTestOn<MonitorUiTest> {
protected:
    TapeCheckThreadTest() : SessionTestOn(MonitorUiOptions::WithoutMonitor()) {}

    // Runs command 2 on this thread, as the request window's thread does,
    // while operate(dialog) plays the operator on another; the dialog is
    // pressed away with Esc after operate if it is still up.
    template <class Operate>
    LMRESP_ANSWER RunCommand(const std::wstring& title, Operate operate)
    {
        LMPAYLOAD_PARAMS payload{};
        WriteField(payload.szTitle, ToU16(title));
        payload.nParam1 = 263;
        payload.nParam2 = 264;
        LMRESP_ANSWER answer{};
        std::thread operatorThread([&operate] {
            HWND dialog = nullptr;
            if (!WaitForWindow(WindowMatch::Dialog(GetCurrentProcessId()), kWindowWaitMs, &dialog))
                return;
            operate(dialog);
            if (IsWindow(dialog))
                PressEscape(dialog);
        });
        RunTapeCheck(*m_session, payload, &answer);
        operatorThread.join();
        return answer;
    }
};

struct TitleCase {
    const char* name;
    std::wstring title;
    // The messages on which the hook forces the dialog: with an empty title
    // the template's empty caption matches already at WM_INITDIALOG.
    std::vector<UINT> forcedOn;
};

const TitleCase kTitleCases[] = {
    {"Titled", L"确认标签带", {WM_LM_INITIALISED}},
    {"Untitled", L"", {WM_INITDIALOG, WM_LM_INITIALISED}},
};

void PrintTo(const TitleCase& c, std::ostream* os)
{
    *os << c.name;
}

class TapeCheckBeep : public TapeCheckThreadTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TapeCheckBeep, SoundsOnceAfterTheDialogWasForced)
{
    const TitleCase& c = GetParam();
    HWND shown = nullptr;
    DWORD dialogThread = 0;
    LMRESP_ANSWER answer = RunCommand(c.title, [&](HWND dialog) {
        shown = dialog;
        dialogThread = GetWindowThreadProcessId(dialog, nullptr);
        WaitFor([] { return RecordedBeeps() > 0; }, kWindowWaitMs);
        ClickButton(dialog, IDOK);
    });
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(IDOK, answer.nAnswer);

    // Forced on each message of the case, then the beep, in the foreground
    // and topmost.
    std::vector<ExpectedEvent> expected;
    for (UINT message : c.forcedOn)
        expected.push_back(Forced(shown, message, ForegroundTechnique::AttachInput));
    expected.push_back(Beeped(shown, dialogThread, c.title));
    const std::vector<DialogEvent> events = RecordedEvents();
    EXPECT_TRUE(IsSequence(events, expected))
        << "in the foreground as it beeped: " << (events.empty() ? "nothing" : DescribeHandle(events.back().hwnd));
}

INSTANTIATE_TEST_SUITE_P(Titles, TapeCheckBeep, ::testing::ValuesIn(kTitleCases),
                         [](const ::testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

// F1 reaches the dialog as WM_HELP, which it answers TRUE and ends there.
TEST_F(TapeCheckThreadTest, AnswersHelpAndStaysUp)
{
    LRESULT helpResult = 0;
    bool stillUp = false;
    LMRESP_ANSWER answer = RunCommand(L"F1", [&](HWND dialog) {
        HELPINFO help{};
        help.cbSize = sizeof help;
        help.iContextType = HELPINFO_WINDOW;
        help.iCtrlId = IDC_SETWIDTH;
        help.hItemHandle = GetDlgItem(dialog, IDC_SETWIDTH);
        helpResult = SendMessageW(dialog, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
        stillUp = IsWindowVisible(dialog) != FALSE;
    });
    EXPECT_EQ(TRUE, helpResult);
    EXPECT_TRUE(stillUp);
    EXPECT_EQ(IDCANCEL, answer.nAnswer);
}

// A template that cannot be loaded: five tries, nothing shown, nothing
// forced, no beep; the box counts as not ticked.
TEST_F(TapeCheckThreadTest, TemplateThatCannotLoadGivesMinusOneAfterFiveTries)
{
    const int kMissingTemplate = 4242;
    m_session->SetTitle(L"missing");
    m_session->m_nCheckTemplate = kMissingTemplate;
    m_session->m_nDlgResult = 1;
    m_session->m_nDlgCheck = 1;
    ASSERT_TRUE(RunDialogThreadAndWait(TapeCheckThreadProc, m_session.get()));
    EXPECT_EQ(-1, m_session->m_nDlgResult);
    EXPECT_EQ(0, m_session->m_nDlgCheck);
    EXPECT_TRUE(RecordedEvents().empty());
    EXPECT_TRUE(holder.HoldsForeground());
}

}  // namespace
