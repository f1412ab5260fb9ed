// The harness checked against a program of known behaviour: a small dialog
// (ui_probe.exe) whose exit code tells which button ended it and whether its
// check box was ticked; and the foreground holder that the cases of a
// program share, against what a case may leave of it. If these fail, the
// message-box and dialog tests cannot be trusted.
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <string>
#include <thread>

#include "base/handle.h"
#include "ui/probe_ids.h"
#include "tools/driver/child_process.h"
#include "tools/driver/holder_protocol.h"
#include "uiharness/gtest_support.h"
#include "uiharness/monitor_ui_test.h"
#include "uiharness/shared_holder.h"
#include "tools/driver/operator_input.h"
#include "tools/driver/paths.h"
#include "tools/driver/qsmon_process.h"
#include "tools/driver/requests.h"
#include "tools/driver/text.h"
#include "tools/driver/wait.h"
#include "tools/driver/window_info.h"
#include "tools/driver/window_search.h"

namespace {

using namespace qsui;

// The probe program with one window shown, found by its caption.
class Probe {
public:
    // mode: L"dialog" or L"msgbox <hex style>".
    Outcome Start(const std::wstring& mode)
    {
        caption = UniqueName(L"probe");
        Outcome started = process.Start(ProgramPath(L"ui_probe.exe"), mode + L" " + caption);
        if (!started)
            return started;
        return WaitForWindow(WindowMatch::Caption(process.ProcessId(), caption), kWindowWaitMs, &window);
    }

    // The window closed and the program ended; its exit code in *code.
    ::testing::AssertionResult Ends(DWORD* code)
    {
        Outcome gone = WaitForGone(window, kWindowWaitMs);
        if (!gone)
            return Succeeded(gone);
        if (!process.WaitExit(kProcessWaitMs, code))
            return ::testing::AssertionFailure() << "the probe's window closed but the program still runs";
        return ::testing::AssertionSuccess();
    }

    std::wstring caption;
    ChildProcess process;
    HWND window = nullptr;
};

// The probe's dialog shown over the holder; no monitor.
class HarnessDialogTest : public MonitorUiTest {
protected:
    HarnessDialogTest() : MonitorUiTest(MonitorUiOptions::WithoutMonitor()) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MonitorUiTest::SetUp());
        ASSERT_TRUE(Succeeded(probe.Start(L"dialog")));
    }

    Probe probe;
};

// Typed keys go to whatever has the focus: the window must be in the
// foreground and done with its initialisation.
Outcome ReadyForTyping(HWND window)
{
    Outcome fg = WaitForForeground(window, kWindowWaitMs);
    return fg ? WaitForSettled(window, kWindowWaitMs, nullptr) : fg;
}

// ---------------------------------------------------------------------------
// Reading a dialog.

struct ExpectedControl {
    int id;
    const wchar_t* className;
    const wchar_t* text;
    DWORD typeStyle;  // the BS_/SS_ type bits
    DWORD typeMask;
};

const ExpectedControl kProbeControls[] = {
    {IDC_PROBE_TEXT, L"Static", L"Probe text", SS_LEFT, SS_TYPEMASK},
    {IDC_PROBE_CHECK, L"Button", L"Remember", BS_AUTOCHECKBOX, BS_TYPEMASK},
    {IDC_PROBE_OTHER, L"Button", L"Other", BS_DEFPUSHBUTTON, BS_TYPEMASK},
    {IDOK, L"Button", L"OK", BS_PUSHBUTTON, BS_TYPEMASK},
    {IDCANCEL, L"Button", L"Cancel", BS_PUSHBUTTON, BS_TYPEMASK},
};

TEST_F(HarnessDialogTest, ReadsCaptionClassOwnerAndControls)
{
    WindowInfo w = InspectWindow(probe.window);
    ASSERT_TRUE(w.Exists());
    EXPECT_EQ(w.caption, probe.caption);
    EXPECT_EQ(w.className, kDialogClass);
    EXPECT_EQ(w.processId, probe.process.ProcessId());
    EXPECT_EQ(w.owner, nullptr);
    EXPECT_FALSE(w.topmost);
    EXPECT_TRUE(w.visible);
    EXPECT_TRUE(w.style & WS_CAPTION);
    ASSERT_EQ(w.controls.size(), std::size(kProbeControls)) << w.Describe();
    for (const auto& e : kProbeControls) {
        SCOPED_TRACE(Narrow(e.text));
        const ControlInfo* c = w.Control(e.id);
        ASSERT_NE(c, nullptr) << w.Describe();
        EXPECT_EQ(c->className, e.className);
        EXPECT_EQ(c->text, e.text);
        EXPECT_EQ(c->style & e.typeMask, e.typeStyle);
        EXPECT_TRUE(c->visible && c->enabled);
        // Every control lies inside the client area.
        EXPECT_GE(c->rectInParent.left, w.clientRect.left);
        EXPECT_GE(c->rectInParent.top, w.clientRect.top);
        EXPECT_LE(c->rectInParent.right, w.clientRect.right);
        EXPECT_LE(c->rectInParent.bottom, w.clientRect.bottom);
    }
    // The buttons stand on one line, left to right: Other, OK, Cancel.
    const ControlInfo* other = w.Control(IDC_PROBE_OTHER);
    const ControlInfo* ok = w.Control(IDOK);
    const ControlInfo* cancel = w.Control(IDCANCEL);
    EXPECT_EQ(ok->rectInParent.top, cancel->rectInParent.top);
    EXPECT_LT(other->rectInParent.right, ok->rectInParent.left);
    EXPECT_LT(ok->rectInParent.right, cancel->rectInParent.left);
    EXPECT_EQ(w.Control(IDC_PROBE_CHECK)->check, BST_UNCHECKED);
    EXPECT_EQ(w.Control(IDC_PROBE_TEXT)->check, -1);
    EXPECT_EQ(w.ControlWithText(L"OK"), ok);
    EXPECT_EQ(w.ControlsOfClass(L"Button").size(), 4u);
}

TEST_F(HarnessDialogTest, TellsWhoHoldsTheForeground)
{
    // The freshly shown dialog has the foreground; the holder takes it back.
    ASSERT_TRUE(Succeeded(WaitForForeground(probe.window, kWindowWaitMs)));
    EXPECT_FALSE(holder.HoldsForeground());
    ASSERT_TRUE(Succeeded(holder.TakeForeground()));
    EXPECT_FALSE(InspectWindow(probe.window).foreground);
    EXPECT_TRUE(InspectWindow(holder.Window()).foreground);
}

TEST_F(HarnessDialogTest, TicksAndClearsTheCheckBox)
{
    ASSERT_TRUE(Succeeded(SetCheckBox(probe.window, IDC_PROBE_CHECK, true)));
    EXPECT_EQ(InspectWindow(probe.window).Control(IDC_PROBE_CHECK)->check, BST_CHECKED);
    ASSERT_TRUE(Succeeded(SetCheckBox(probe.window, IDC_PROBE_CHECK, false)));
    EXPECT_EQ(InspectWindow(probe.window).Control(IDC_PROBE_CHECK)->check, BST_UNCHECKED);
}

TEST_F(HarnessDialogTest, RefusesAControlThatIsNotThere)
{
    Outcome missing = ClickButton(probe.window, 4321);
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.message.find("4321"), std::string::npos) << missing.message;
    // A control that is not a button is not pressed either.
    EXPECT_FALSE(ClickButton(probe.window, IDC_PROBE_TEXT));
}

TEST_F(HarnessDialogTest, FailureMessagesNameTheWindowsThatExist)
{
    Outcome none = WaitForWindow(WindowMatch::Caption(probe.process.ProcessId(), L"no such caption"), 50, nullptr);
    ASSERT_FALSE(none);
    EXPECT_NE(none.message.find("no such caption"), std::string::npos) << none.message;
    EXPECT_NE(none.message.find(Narrow(probe.caption)), std::string::npos) << none.message;
}

// ---------------------------------------------------------------------------
// Pressing buttons and keys: each ends the dialog with a known code.

struct ActionCase {
    const char* name;
    std::function<Outcome(HWND)> act;
    DWORD expectedExit;
};

const ActionCase kActions[] = {
    {"ClickOk", [](HWND d) { return ClickButton(d, IDOK); }, IDOK},
    {"ClickCancel", [](HWND d) { return ClickButton(d, IDCANCEL); }, IDCANCEL},
    {"ClickOther", [](HWND d) { return ClickButton(d, IDC_PROBE_OTHER); }, IDC_PROBE_OTHER},
    {"TickThenOk",
     [](HWND d) {
         Outcome ticked = SetCheckBox(d, IDC_PROBE_CHECK, true);
         return ticked ? ClickButton(d, IDOK) : ticked;
     },
     IDOK | PROBE_CHECKED_FLAG},
    // Enter presses the default button, wherever the focus is.
    {"Enter", [](HWND d) { return PressEnter(d); }, IDC_PROBE_OTHER},
    {"Escape", [](HWND d) { return PressEscape(d); }, IDCANCEL},
    {"AltF4Posted", [](HWND d) { return PressAltF4(d); }, IDCANCEL},
    {"AltF4Typed",
     [](HWND d) {
         Outcome ready = ReadyForTyping(d);
         return ready ? TypeAltF4() : ready;
     },
     IDCANCEL},
};

void PrintTo(const ActionCase& c, std::ostream* os)
{
    *os << c.name;
}

class HarnessActionTest : public HarnessDialogTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(HarnessActionTest, EndsTheDialogWithItsCode)
{
    ASSERT_TRUE(Succeeded(GetParam().act(probe.window)));
    DWORD code = 0;
    ASSERT_TRUE(probe.Ends(&code));
    EXPECT_EQ(code, GetParam().expectedExit);
}

INSTANTIATE_TEST_SUITE_P(Operator, HarnessActionTest, ::testing::ValuesIn(kActions),
                         [](const ::testing::TestParamInfo<ActionCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Alt+F4 on message boxes: the posted keys end each box exactly as typed keys
// do. (Under Wine 8 both end every box with IDCANCEL, even those without a
// Cancel button.)

struct BoxCase {
    const char* name;
    UINT style;
};

const BoxCase kBoxes[] = {
    {"Ok", MB_OK},
    {"OkCancel", MB_OKCANCEL},
    {"YesNo", MB_YESNO},
    {"YesNoCancel", MB_YESNOCANCEL},
    {"AbortRetryIgnore", MB_ABORTRETRYIGNORE},
    {"RetryCancel", MB_RETRYCANCEL},
    {"YesNoSetForeground", MB_YESNO | MB_SETFOREGROUND},
};

void PrintTo(const BoxCase& c, std::ostream* os)
{
    *os << c.name;
}

class HarnessBoxAltF4Test : public ::testing::TestWithParam<BoxCase> {
protected:
    // Shows the box, closes it with close(box) and returns the box's result.
    ::testing::AssertionResult CloseWith(const std::function<Outcome(HWND)>& close, DWORD* code)
    {
        Probe probe;
        wchar_t style[16];
        swprintf(style, 16, L"%x", GetParam().style);
        Outcome shown = probe.Start(std::wstring(L"msgbox ") + style);
        if (!shown)
            return Succeeded(shown);
        Outcome ready = ReadyForTyping(probe.window);
        if (!ready)
            return Succeeded(ready);
        Outcome closed = close(probe.window);
        if (!closed)
            return Succeeded(closed);
        return probe.Ends(code);
    }
};

TEST_P(HarnessBoxAltF4Test, PostedKeysEndTheBoxAsTypedKeysDo)
{
    DWORD typed = 0;
    DWORD posted = 0;
    ASSERT_TRUE(CloseWith([](HWND) { return TypeAltF4(); }, &typed));
    ASSERT_TRUE(CloseWith([](HWND box) { return PressAltF4(box); }, &posted));
    EXPECT_EQ(posted, typed);
}

INSTANTIATE_TEST_SUITE_P(Styles, HarnessBoxAltF4Test, ::testing::ValuesIn(kBoxes),
                         [](const ::testing::TestParamInfo<BoxCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// The monitor process: started, served, shut down; never left hanging.

TEST(HarnessMonitorTest, StartsServesAndShutsDown)
{
    QsmonProcess qsmon;
    ASSERT_TRUE(Succeeded(qsmon.Start()));
    Reply reply = qsmon.Send(MakeRequest(LMCMD_NOP));
    ASSERT_TRUE(reply.Arrived()) << reply.Describe();
    EXPECT_EQ(reply.Result(), 1);
    ASSERT_TRUE(Succeeded(qsmon.Shutdown()));
    EXPECT_FALSE(qsmon.IsRunning());
}

// A program that ends without serving: the failure says so at once.
TEST(HarnessMonitorTest, StartReportsAProgramThatEndsWithoutServing)
{
    QsmonProcess::Options options;
    options.exePath = ProgramPath(L"ui_probe.exe");
    QsmonProcess notAMonitor(options);
    Outcome started = notAMonitor.Start();
    ASSERT_FALSE(started);
    EXPECT_NE(started.message.find("ended"), std::string::npos) << started.message;
}

// A request left unanswered when its reply object goes (a test that failed
// half-way) ends the monitor, so nothing waits for an operator who never
// comes.
TEST(HarnessMonitorTest, AnUnansweredRequestEndsTheMonitor)
{
    QsmonProcess qsmon;
    ASSERT_TRUE(Succeeded(qsmon.Start()));
    HWND box = nullptr;
    {
        PendingReply pending = qsmon.SendAsync(MakeMessageBoxRequest(LMCMD_MSGBOX, L"abandoned", L"-", MB_OK));
        ASSERT_TRUE(Succeeded(WaitForWindow(WindowMatch::Caption(qsmon.ProcessId(), L"abandoned"), kWindowWaitMs,
                                            &box)));
        EXPECT_FALSE(pending.IsDone());
    }
    EXPECT_FALSE(qsmon.IsRunning());
    EXPECT_FALSE(::IsWindow(box));
}

// ---------------------------------------------------------------------------
// The holder the cases of a program share: whatever a case changed of it,
// the next case gets it as a fresh one would be.

// A window of this program owned by the holder, as a dialog of the monitor
// would be, on a thread of its own that serves its messages (the holder's
// window, as it goes, tells the windows it owns); destroyed with the case.
class OwnedWindow {
public:
    OwnedWindow() = default;
    ~OwnedWindow()
    {
        if (!m_thread.joinable())
            return;
        ::PostThreadMessageW(m_threadId, WM_QUIT, 0, 0);
        m_thread.join();
    }
    OwnedWindow(const OwnedWindow&) = delete;
    OwnedWindow& operator=(const OwnedWindow&) = delete;

    Outcome Create(HWND owner)
    {
        struct Made {
            HWND hwnd;
            DWORD error;
            DWORD threadId;
        };
        std::promise<Made> made;
        std::future<Made> result = made.get_future();
        m_thread = std::thread([owner, &made] {
            HWND hwnd = ::CreateWindowExW(0, L"Static", L"owned by the holder", WS_POPUP | WS_VISIBLE, 40, 260, 200,
                                          40, owner, nullptr, nullptr, nullptr);
            made.set_value({hwnd, ::GetLastError(), ::GetCurrentThreadId()});
            if (!hwnd)
                return;
            MSG msg;
            while (::GetMessageW(&msg, nullptr, 0, 0) > 0)
                ::DispatchMessageW(&msg);
            if (::IsWindow(hwnd))
                ::DestroyWindow(hwnd);
        });
        const Made window = result.get();
        m_threadId = window.threadId;
        if (!window.hwnd)
            return Outcome::Failure("could not make a window owned by the holder: error " +
                                    std::to_string(window.error));
        return Outcome::Success();
    }

private:
    std::thread m_thread;
    DWORD m_threadId = 0;
};

// What a case does to the holder; returns once the change shows.
typedef Outcome (*HolderChange)(ForegroundHolder& holder, OwnedWindow& owned);

Outcome Changed(bool shows, const char* what)
{
    return shows ? Outcome::Success() : Outcome::Failure(std::string("the holder's window is not ") + what);
}

Outcome Disable(ForegroundHolder& holder, OwnedWindow&)
{
    ::EnableWindow(holder.Window(), FALSE);
    return Changed(WaitFor([&] { return !::IsWindowEnabled(holder.Window()); }, kShortWaitMs), "disabled");
}

Outcome Hide(ForegroundHolder& holder, OwnedWindow&)
{
    ::ShowWindow(holder.Window(), SW_HIDE);
    return Changed(WaitFor([&] { return !::IsWindowVisible(holder.Window()); }, kShortWaitMs), "hidden");
}

Outcome Minimise(ForegroundHolder& holder, OwnedWindow&)
{
    ::ShowWindow(holder.Window(), SW_MINIMIZE);
    return Changed(WaitFor([&] { return ::IsIconic(holder.Window()) != FALSE; }, kShortWaitMs), "minimised");
}

Outcome MakeTopmost(ForegroundHolder& holder, OwnedWindow&)
{
    ::SetWindowPos(holder.Window(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return Changed(
        WaitFor([&] { return (::GetWindowLongW(holder.Window(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }, kShortWaitMs),
        "topmost");
}

Outcome Move(ForegroundHolder& holder, OwnedWindow&)
{
    RECT before;
    ::GetWindowRect(holder.Window(), &before);
    ::SetWindowPos(holder.Window(), nullptr, before.left + 40, before.top + 40, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return Changed(WaitFor(
                       [&] {
                           RECT now;
                           return ::GetWindowRect(holder.Window(), &now) && now.left != before.left;
                       },
                       kShortWaitMs),
                   "moved");
}

Outcome Own(ForegroundHolder& holder, OwnedWindow& owned)
{
    return owned.Create(holder.Window());
}

Outcome Close(ForegroundHolder& holder, OwnedWindow&)
{
    ::PostMessageW(holder.Window(), WM_CLOSE, 0, 0);
    return Changed(WaitFor([&] { return !holder.IsRunning(); }, kProcessWaitMs), "closed");
}

Outcome Kill(ForegroundHolder& holder, OwnedWindow&)
{
    CHandle process(::OpenProcess(PROCESS_TERMINATE, FALSE, holder.ProcessId()));
    if (!process || !::TerminateProcess(process.Get(), 1))
        return Outcome::Failure("could not end the holder: " + LastErrorText());
    return Changed(WaitFor([&] { return !holder.IsRunning(); }, kProcessWaitMs), "gone");
}

struct HolderCase {
    const char* name;
    HolderChange change;  // nullptr: the case leaves the holder as it found it
};

const HolderCase kHolderCases[] = {
    {"Unchanged", nullptr},  {"Disabled", Disable}, {"Hidden", Hide},         {"Minimised", Minimise},
    {"Topmost", MakeTopmost}, {"Moved", Move},       {"OwnsAWindow", Own}, {"Closed", Close},
    {"Killed", Kill},
};

void PrintTo(const HolderCase& c, std::ostream* os)
{
    *os << c.name;
}

class SharedHolderTest : public MonitorUiTest, public ::testing::WithParamInterface<HolderCase> {
protected:
    SharedHolderTest() : MonitorUiTest(MonitorUiOptions::WithoutMonitor()) {}
};

// What one case leaves, the holder's readying for the next one finds: the
// holder is kept when nothing changed, and otherwise started anew, shown,
// enabled, owning nothing and able to take the foreground.
TEST_P(SharedHolderTest, TheNextCaseGetsItAsStarted)
{
    const HolderCase& c = GetParam();
    const HWND before = holder.Window();
    ASSERT_TRUE(::IsWindow(before));
    OwnedWindow owned;
    if (c.change) {
        ASSERT_TRUE(Succeeded(c.change(holder, owned)));
    }

    ASSERT_TRUE(Succeeded(ReadySharedHolder()));
    const HWND after = holder.Window();
    if (c.change) {
        EXPECT_NE(before, after);
        EXPECT_FALSE(::IsWindow(before)) << "the changed holder still runs: " << DescribeHandle(before);
    } else {
        EXPECT_EQ(before, after);
    }
    WindowInfo w = InspectWindow(after, false);
    EXPECT_TRUE(w.visible && w.enabled && !w.topmost) << w.Describe();
    EXPECT_FALSE(::IsIconic(after));
    for (HWND window : TopLevelWindows(0)) {
        EXPECT_NE(after, ::GetWindow(window, GW_OWNER)) << "the holder owns " << DescribeHandle(window);
    }
    ASSERT_TRUE(Succeeded(holder.TakeForeground()));
    EXPECT_TRUE(holder.HoldsForeground());
}

INSTANTIATE_TEST_SUITE_P(Leftovers, SharedHolderTest, ::testing::ValuesIn(kHolderCases),
                         [](const ::testing::TestParamInfo<HolderCase>& info) { return info.param.name; });

// A case of another suite has no holder about. (GoogleTest runs the suites
// of TEST and TEST_F in the order they are defined, so this one follows
// HarnessDialogTest; those of TEST_P come after them all.)
TEST(SharedHolderElsewhere, IsEndedBeforeACaseOfAnotherSuite)
{
    EXPECT_FALSE(SharedHolder().IsRunning());
    WindowMatch holders;
    holders.className = QS_HOLDER_CLASS;
    holders.visibleOnly = false;
    EXPECT_TRUE(FindWindows(holders).empty()) << DescribeTopLevelWindows(0);
}

}  // namespace
