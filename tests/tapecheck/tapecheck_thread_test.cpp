// The confirmation's thread inside a test program that plays the monitor's
// part (the application object and a session), so that the test sees what
// an operator cannot: when the dialog beeps compared with when the hook
// forced it, the answer to F1, and the five tries when no template loads.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/lmuiapp.h"
#include "app/mainwnd.h"
#include "dialogs/branches/tapecheckbranch.h"
#include "dialogs/dialoghooks.h"
#include "dialogs/dialogthread.h"
#include "dialogs/lmdialog.h"
#include "dialogs/tapecheck.h"
#include "protocol/lmfields.h"
#include "resources/resource.h"
#include "support/ui/foreground_holder.h"
#include "uiharness/gtest_support.h"
#include "uiharness/monitor_ui_test.h"
#include "support/ui/operator_input.h"
#include "support/ui/paths.h"
#include "support/ui/text.h"
#include "support/ui/wait.h"
#include "support/ui/window_search.h"

namespace {

using namespace qsui;

// The application object of this test program; the dialog hooks reach the
// session through it.
CLMUIApp g_app;

// What the hook and the beep did, in the order they did it.
struct Event {
    enum Kind { Forced, Beep } kind;
    HWND hwnd;        // Forced: the window acted on; Beep: the foreground window
    UINT message;     // Forced: the message the hook acted on
    ForegroundTechnique technique;
    bool topmost;     // Beep: the foreground window is topmost
};

class EventLog {
public:
    void Add(const Event& e)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(e);
    }
    std::vector<Event> Events() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    bool HasBeeped() const
    {
        for (const Event& e : Events()) {
            if (e.kind == Event::Beep)
                return true;
        }
        return false;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Event> m_events;
};

EventLog g_log;

void RecordHookAction(HWND hwnd, UINT message, ForegroundTechnique technique)
{
    g_log.Add({Event::Forced, hwnd, message, technique, false});
}

BOOL WINAPI RecordBeep(UINT)
{
    HWND foreground = GetForegroundWindow();
    const bool topmost = (GetWindowLongW(foreground, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    g_log.Add({Event::Beep, foreground, 0, ForegroundTechnique::Plain, topmost});
    return TRUE;
}

// The monitor-UI fixture without a monitor process: this program plays the
// monitor's part, with the holder in the foreground.
class TapeCheckThreadTest : public MonitorUiTest {
protected:
    TapeCheckThreadTest()
        : MonitorUiTest(MonitorUiOptions::WithoutMonitor()), m_session(UniqueName(L"qs-tapecheck-thread").c_str())
    {
    }

    void SetUp() override
    {
        ASSERT_NE(nullptr, m_session.m_hServer);
        g_app.SetRequestWindow(&m_session);
        g_log.Clear();
        SetHookActionObserverForTesting(RecordHookAction);
        SetDialogBeepForTesting(RecordBeep);
        MonitorUiTest::SetUp();
    }

    void TearDown() override
    {
        SetDialogBeepForTesting(nullptr);
        SetHookActionObserverForTesting(nullptr);
        g_app.SetRequestWindow(nullptr);
    }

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
        RunTapeCheck(m_session, payload, &answer);
        operatorThread.join();
        return answer;
    }

    CMainWnd m_session;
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
    LMRESP_ANSWER answer = RunCommand(c.title, [&shown](HWND dialog) {
        shown = dialog;
        WaitFor([] { return g_log.HasBeeped(); }, kWindowWaitMs);
        ClickButton(dialog, IDOK);
    });
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(IDOK, answer.nAnswer);

    std::vector<Event> events = g_log.Events();
    ASSERT_EQ(c.forcedOn.size() + 1, events.size());
    for (size_t i = 0; i < c.forcedOn.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "event " << i);
        EXPECT_EQ(Event::Forced, events[i].kind);
        EXPECT_EQ(shown, events[i].hwnd);
        EXPECT_EQ(c.forcedOn[i], events[i].message);
        EXPECT_TRUE(events[i].technique == ForegroundTechnique::AttachInput);
    }
    const Event& beep = events.back();
    EXPECT_EQ(Event::Beep, beep.kind);
    EXPECT_EQ(shown, beep.hwnd) << "in the foreground as it beeped: " << DescribeHandle(beep.hwnd);
    EXPECT_TRUE(beep.topmost);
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
    m_session.SetTitle(L"missing");
    m_session.m_nCheckTemplate = kMissingTemplate;
    m_session.m_nDlgResult = 1;
    m_session.m_nDlgCheck = 1;
    ASSERT_TRUE(RunDialogThreadAndWait(TapeCheckThreadProc, &m_session));
    EXPECT_EQ(-1, m_session.m_nDlgResult);
    EXPECT_EQ(0, m_session.m_nDlgCheck);
    EXPECT_TRUE(g_log.Events().empty());
    EXPECT_TRUE(holder.HoldsForeground());
}

}  // namespace
