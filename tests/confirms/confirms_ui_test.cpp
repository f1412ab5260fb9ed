// The braille, ink-print and resume confirmations (commands 10, 11 and 15)
// driven through the real monitor as the operator meets them: the default
// program, which carries no templates for the two check dialogs; the same
// program built with them (checktemplates\qsmon_checktemplates.exe); and a
// copy of the default program without the resume dialog's template.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/handle.h"
#include "resources/resource.h"
#include "uiharness/gtest_support.h"
#include "uiharness/monitor_ui_test.h"
#include "tools/driver/operator_action.h"
#include "tools/driver/operator_input.h"
#include "tools/driver/paths.h"
#include "tools/driver/requests.h"
#include "tools/driver/text.h"
#include "tools/driver/window_search.h"

namespace {

using namespace qsui;

constexpr bool kDefaultCarriesCheckTemplates = QS_DEFAULT_CARRIES_CHECK_TEMPLATES != 0;

std::wstring CheckTemplatesMonitor()
{
    return ProgramPath(L"checktemplates\\qsmon_checktemplates.exe");
}

const wchar_t kDontShowText[] = L"不再显示本信息";
const wchar_t kResumeQuestion[] = L"打印机将从停止位置恢复打印。\n是否继续打印？";

long long MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// A monitor, another program in the foreground, and at most one request
// on its way with the dialog it opened.
class ConfirmUiTest : public MonitorUiTest {
protected:
    // The monitor at exePath; empty for qsmon.exe next to the test program.
    explicit ConfirmUiTest(std::wstring exePath = std::wstring())
        : MonitorUiTest(MonitorUiOptions::Program(std::move(exePath)))
    {
    }

    // Sends the request with a title of its own.
    void Send(int32_t command, int32_t param1 = 0)
    {
        m_title = UniqueName(L"确认 ");
        m_pending.reset(new PendingReply(qsmon.SendAsync(MakeTitledRequest(command, m_title, param1, 2, 3, 4))));
    }

    // Sends the request and waits for its dialog, found by its caption.
    void Open(int32_t command, int32_t param1 = 0)
    {
        ASSERT_NO_FATAL_FAILURE(Send(command, param1));
        ASSERT_TRUE(Succeeded(
            WaitForWindow(WindowMatch::Caption(qsmon.ProcessId(), m_title), kWindowWaitMs, &m_dialog)));
    }

    // Collects the reply and checks that the dialog is gone.
    void Collect(Reply* reply)
    {
        ASSERT_TRUE(ReplyArrives(*m_pending, kWindowWaitMs, reply));
        if (m_dialog) {
            EXPECT_TRUE(Succeeded(WaitForGone(m_dialog, kShortWaitMs)));
        }
        EXPECT_EQ(1, reply->Result());
    }

    // Members of the derived fixture go before the monitor of the base: an
    // unanswered request ends the monitor first.
    std::wstring m_title;
    std::unique_ptr<PendingReply> m_pending;
    HWND m_dialog = nullptr;
};

constexpr OperatorAction kClickOk = OperatorAction::Click(IDOK);
constexpr OperatorAction kClickCancel = OperatorAction::Click(IDCANCEL);
constexpr OperatorAction kClickResume = OperatorAction::Click(IDC_RESUME);
constexpr OperatorAction kEnter = OperatorAction::Key(OperatorAction::Enter);
constexpr OperatorAction kEscape = OperatorAction::Key(OperatorAction::Escape);
constexpr OperatorAction kAltF4 = OperatorAction::Key(OperatorAction::AltF4);

// ---- Which program carries which template ----------------------------------

// True when the program file at path carries dialog nId (Chinese, PRC).
bool CarriesTemplate(const std::wstring& path, UINT nId)
{
    const CModule module(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    return module && FindResourceExW(module.Get(), RT_DIALOG, MAKEINTRESOURCEW(nId),
                                     MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED)) != nullptr;
}

TEST(ConfirmTemplates, DefaultProgramCarriesTheCheckTemplatesOnlyWithTheOption)
{
    const std::wstring monitor = ProgramPath(L"qsmon.exe");
    const std::wstring withTemplates = CheckTemplatesMonitor();
    ASSERT_TRUE(CarriesTemplate(monitor, IDD_REPRINTCONFIRM)) << Narrow(monitor);
    ASSERT_TRUE(CarriesTemplate(withTemplates, IDD_REPRINTCONFIRM)) << Narrow(withTemplates);
    for (UINT id : {IDD_DAKOKUCHECK, IDD_SUMIJICHECK}) {
        EXPECT_EQ(kDefaultCarriesCheckTemplates, CarriesTemplate(monitor, id)) << "qsmon.exe, template " << id;
        EXPECT_TRUE(CarriesTemplate(withTemplates, id)) << "qsmon_checktemplates.exe, template " << id;
    }
}

// ---- Commands 10 and 11 in the default program -----------------------------

class UncarriedCheck : public ConfirmUiTest, public ::testing::WithParamInterface<int32_t> {
protected:
    void SetUp() override
    {
        if (kDefaultCarriesCheckTemplates)
            GTEST_SKIP() << "this build carries templates 1005 and 1006 (QSMON_CARRY_CHECK_TEMPLATES)";
        ConfirmUiTest::SetUp();
    }
};

// Five tries that each fail at once, with a pause of 500 ms after each:
// nothing appears, no window is disabled, nothing takes the foreground.
TEST_P(UncarriedCheck, AnswersMinusOneAfterFiveTriesShowingNothing)
{
    const DWORD pid = qsmon.ProcessId();
    WindowMatch titled = WindowMatch::Caption(pid, L"");
    titled.visibleOnly = false;

    const auto start = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(Send(GetParam()));
    titled.caption = m_title;

    // Watched until the reply comes: any visible window of the monitor, any
    // window with the title, the holder's state.
    std::string seen;
    bool holderDisabled = false;
    bool holderLostForeground = false;
    std::string tookForeground;  // the first other window in the foreground
    Reply reply;
    while (!m_pending->Wait(5, &reply)) {
        ASSERT_LT(MillisecondsSince(start), 15000) << "no reply within 15 s";
        if (seen.empty()) {
            WindowMatch anyVisible;
            anyVisible.processId = pid;
            for (HWND hwnd : FindWindows(anyVisible))
                seen += DescribeHandle(hwnd) + "\n";
            for (HWND hwnd : FindWindows(titled))
                seen += DescribeHandle(hwnd) + "\n";
        }
        holderDisabled = holderDisabled || !IsWindowEnabled(holder.Window());
        if (!holderLostForeground && !holder.HoldsForeground()) {
            holderLostForeground = true;
            const HWND foreground = GetForegroundWindow();
            tookForeground = foreground ? DescribeHandle(foreground) : std::string("no window");
        }
    }
    const long long elapsed = MillisecondsSince(start);
    std::printf("[ figures ] command %d without its template answered after %lld ms\n", GetParam(), elapsed);

    ASSERT_TRUE(reply.Arrived()) << reply.Describe();
    EXPECT_EQ(1, reply.Result());
    EXPECT_EQ(-1, reply.Answer());
    EXPECT_TRUE(IdentityBlockIs(reply.response.u.answer, false));
    EXPECT_GE(elapsed, 5 * 500 - 100) << "a pause of 500 ms after each of five tries";
    EXPECT_EQ("", seen) << "the monitor showed a window";
    EXPECT_FALSE(holderDisabled) << "the foreground window was disabled";
    EXPECT_FALSE(holderLostForeground) << "something took the foreground: " << tookForeground;
}

INSTANTIATE_TEST_SUITE_P(Commands, UncarriedCheck, ::testing::Values(LMCMD_DAKOKUCHECK, LMCMD_SUMIJICHECK),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return info.param == LMCMD_DAKOKUCHECK ? std::string("Braille")
                                                                    : std::string("InkPrint");
                         });

// ---- Commands 10 and 11 in the program that carries their templates --------

struct CheckDialogCase {
    const char* name;
    int32_t command;
    const wchar_t* question;  // tells which template the dialog was built on
};

const CheckDialogCase kCheckDialogs[] = {
    {"Braille", LMCMD_DAKOKUCHECK, L"是否执行盲文打印？"},
    {"InkPrint", LMCMD_SUMIJICHECK, L"是否执行墨字打印？"},
};

// The program that carries the two templates.
class CarriedCheckTest : public ConfirmUiTest {
protected:
    CarriedCheckTest() : ConfirmUiTest(CheckTemplatesMonitor()) {}
};

class CarriedCheck : public CarriedCheckTest, public ::testing::WithParamInterface<CheckDialogCase> {};

// The dialog of the first try: its template's controls, the caption, the
// foreground and topmost placement, and the window that was in the
// foreground as its owner, disabled while it is up.
TEST_P(CarriedCheck, ShowsItsTemplateOwnedByTheForegroundWindow)
{
    const CheckDialogCase& c = GetParam();
    ASSERT_TRUE(holder.HoldsForeground());
    ASSERT_NO_FATAL_FAILURE(Open(c.command));
    ASSERT_TRUE(Succeeded(WaitForForeground(m_dialog, kWindowWaitMs)));

    WindowInfo w = InspectWindow(m_dialog);
    SCOPED_TRACE(w.Describe());
    EXPECT_EQ(m_title, w.caption);
    EXPECT_EQ(std::wstring(kDialogClass), w.className);
    EXPECT_TRUE(w.topmost);
    EXPECT_EQ(holder.Window(), w.owner);
    EXPECT_FALSE(IsWindowEnabled(holder.Window())) << "the owner is disabled while the dialog is up";
    EXPECT_NE(0u, w.style & WS_SYSMENU) << "the dialog has a close box, like the tape-width confirmation";
    EXPECT_NE(nullptr, w.ControlWithText(c.question));

    const ControlInfo* ok = w.Control(IDOK);
    const ControlInfo* cancel = w.Control(IDCANCEL);
    const ControlInfo* box = w.Control(IDC_DONTSHOW);
    ASSERT_TRUE(ok && cancel && box);
    EXPECT_EQ(L"确定", ok->text);
    EXPECT_EQ(static_cast<DWORD>(BS_DEFPUSHBUTTON), ok->style & BS_TYPEMASK);
    EXPECT_EQ(L"取消", cancel->text);
    EXPECT_EQ(std::wstring(kDontShowText), box->text);
    EXPECT_EQ(static_cast<DWORD>(BS_AUTOCHECKBOX), box->style & BS_TYPEMASK);
    EXPECT_EQ(BST_UNCHECKED, box->check);

    ASSERT_TRUE(Succeeded(ClickButton(m_dialog, IDCANCEL)));
    Reply reply;
    ASSERT_NO_FATAL_FAILURE(Collect(&reply));
    EXPECT_EQ(IDCANCEL, reply.Answer());
    EXPECT_TRUE(IsWindowEnabled(holder.Window())) << "the owner is enabled again once the dialog has ended";
}

INSTANTIATE_TEST_SUITE_P(Dialogs, CarriedCheck, ::testing::ValuesIn(kCheckDialogs),
                         [](const ::testing::TestParamInfo<CheckDialogCase>& info) {
                             return std::string(info.param.name);
                         });

struct CheckAnswerCase {
    const char* name;
    int32_t command;
    bool tick;
    OperatorAction action;
    int32_t answer;
};

const CheckAnswerCase kCheckAnswers[] = {
    {"BrailleOkTicked", LMCMD_DAKOKUCHECK, true, kClickOk, IDOK},
    {"BrailleCancelTicked", LMCMD_DAKOKUCHECK, true, kClickCancel, IDCANCEL},
    {"BrailleOkNotTicked", LMCMD_DAKOKUCHECK, false, kClickOk, IDOK},
    {"BrailleEscapeTicked", LMCMD_DAKOKUCHECK, true, kEscape, IDCANCEL},
    {"BrailleCloseBoxTicked", LMCMD_DAKOKUCHECK, true, kAltF4, IDCANCEL},
    {"InkPrintCancelTicked", LMCMD_SUMIJICHECK, true, kClickCancel, IDCANCEL},
    {"InkPrintCancelNotTicked", LMCMD_SUMIJICHECK, false, kClickCancel, IDCANCEL},
    {"InkPrintEnterTicked", LMCMD_SUMIJICHECK, true, kEnter, IDOK},
    {"InkPrintEnterNotTicked", LMCMD_SUMIJICHECK, false, kEnter, IDOK},
};

class CarriedCheckAnswers : public CarriedCheckTest, public ::testing::WithParamInterface<CheckAnswerCase> {};

// Both buttons report the box: a ticked box with Cancel sends the names too.
TEST_P(CarriedCheckAnswers, ReportTheButtonAndTheBox)
{
    const CheckAnswerCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Open(c.command));
    if (c.tick) {
        ASSERT_TRUE(Succeeded(SetCheckBox(m_dialog, IDC_DONTSHOW, true)));
    }
    ASSERT_TRUE(Succeeded(Perform(m_dialog, c.action)));
    Reply reply;
    ASSERT_NO_FATAL_FAILURE(Collect(&reply));
    EXPECT_EQ(c.answer, reply.Answer());
    EXPECT_TRUE(IdentityBlockIs(reply.response.u.answer, c.tick));
}

INSTANTIATE_TEST_SUITE_P(Operator, CarriedCheckAnswers, ::testing::ValuesIn(kCheckAnswers),
                         [](const ::testing::TestParamInfo<CheckAnswerCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- Command 15 ----------------------------------------------------------------

struct ResumeCase {
    const char* name;
    int32_t page;
    const wchar_t* pageLine;
    OperatorAction action;
    int32_t answer;
};

const ResumeCase kResumeCases[] = {
    {"EnterResumes", 3, L"从第    3 页恢复打印", kEnter, 1},
    {"ResumeButton", 3, L"从第    3 页恢复打印", kClickResume, 1},
    {"EscapeCancels", 3, L"从第    3 页恢复打印", kEscape, 2},
    {"CancelButton", 3, L"从第    3 页恢复打印", kClickCancel, 2},
    {"PageZero", 0, L"从第    0 页恢复打印", kClickResume, 1},
    {"FourDigits", 1234, L"从第 1234 页恢复打印", kClickCancel, 2},
    {"WiderThanFour", 123456, L"从第 123456 页恢复打印", kEnter, 1},
    {"Negative", -7, L"从第   -7 页恢复打印", kEscape, 2},
};

class ResumeConfirm : public ConfirmUiTest, public ::testing::WithParamInterface<ResumeCase> {};

// The page line, the dialog's fixed texts and buttons, its placement, and
// the answer of each way out.
TEST_P(ResumeConfirm, ShowsThePageAndAnswersOneOrTwo)
{
    const ResumeCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Open(LMCMD_REPRINTCONFIRM, c.page));
    ASSERT_TRUE(Succeeded(WaitForForeground(m_dialog, kWindowWaitMs)));

    WindowInfo w = InspectWindow(m_dialog);
    SCOPED_TRACE(w.Describe());
    EXPECT_EQ(m_title, w.caption);
    EXPECT_TRUE(w.topmost);
    EXPECT_EQ(nullptr, w.owner);
    EXPECT_EQ(0u, w.style & WS_SYSMENU) << "no close box";
    EXPECT_TRUE(IsWindowEnabled(holder.Window()));
    const ControlInfo* pageLine = w.Control(IDC_RESUMEPAGE);
    const ControlInfo* resume = w.Control(IDC_RESUME);
    const ControlInfo* cancel = w.Control(IDCANCEL);
    ASSERT_TRUE(pageLine && resume && cancel);
    EXPECT_EQ(std::wstring(c.pageLine), pageLine->text);
    EXPECT_EQ(L"恢复打印", resume->text);
    EXPECT_EQ(static_cast<DWORD>(BS_DEFPUSHBUTTON), resume->style & BS_TYPEMASK);
    EXPECT_EQ(L"取消", cancel->text);
    EXPECT_EQ(nullptr, w.Control(IDOK));
    EXPECT_NE(nullptr, w.ControlWithText(kResumeQuestion));

    ASSERT_TRUE(Succeeded(Perform(m_dialog, c.action)));
    Reply reply;
    ASSERT_NO_FATAL_FAILURE(Collect(&reply));
    EXPECT_EQ(c.answer, reply.Answer());
}

INSTANTIATE_TEST_SUITE_P(Operator, ResumeConfirm, ::testing::ValuesIn(kResumeCases),
                         [](const ::testing::TestParamInfo<ResumeCase>& info) { return std::string(info.param.name); });

// A printing dialog that is open when command 15 comes is closed, and its
// thread has ended, by the time the resume question shows.
TEST_F(ConfirmUiTest, ClosesThePrintingDialogBeforeAsking)
{
    const std::wstring printingTitle = UniqueName(L"打印 ");
    Reply opened = qsmon.Send(MakeTitledRequest(LMCMD_PRINTING, printingTitle, 0, 5));
    ASSERT_TRUE(opened.Arrived()) << opened.Describe();
    ASSERT_EQ(1, opened.Result());
    HWND printing = nullptr;
    ASSERT_TRUE(Succeeded(
        WaitForWindow(WindowMatch::Caption(qsmon.ProcessId(), printingTitle), kWindowWaitMs, &printing)));
    const DWORD printingThreadId = GetWindowThreadProcessId(printing, nullptr);
    ASSERT_NE(0u, printingThreadId);
    CHandle printingThread(OpenThread(SYNCHRONIZE, FALSE, printingThreadId));
    ASSERT_TRUE(printingThread) << "cannot open the printing dialog's thread: " << LastErrorText();
    ASSERT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(printingThread.Get(), 0));

    ASSERT_NO_FATAL_FAILURE(Open(LMCMD_REPRINTCONFIRM, 3));
    // Looked at as soon as the resume question is found.
    const bool printingGone = !IsWindow(printing);
    const bool threadEnded = WaitForSingleObject(printingThread.Get(), 0) == WAIT_OBJECT_0;
    EXPECT_TRUE(printingGone) << DescribeHandle(printing);
    EXPECT_TRUE(threadEnded) << "the printing dialog's thread still runs";

    ASSERT_TRUE(Succeeded(PressEscape(m_dialog)));
    Reply reply;
    ASSERT_NO_FATAL_FAILURE(Collect(&reply));
    EXPECT_EQ(2, reply.Answer());
}

// ---- Command 15 when the resume dialog cannot be created -------------------

// Appends the UTF-16 units of s and its terminating zero.
void AppendString(std::vector<BYTE>& bytes, const std::wstring& s)
{
    const BYTE* p = reinterpret_cast<const BYTE*>(s.c_str());
    bytes.insert(bytes.end(), p, p + (s.size() + 1) * sizeof(wchar_t));
}

template <class T>
void Append(std::vector<BYTE>& bytes, T value)
{
    const BYTE* p = reinterpret_cast<const BYTE*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof(value));
}

// An extended template of the resume dialog's size and style whose one
// control is of a class that does not exist: the platform cannot create the
// dialog from it.
std::vector<BYTE> UncreatableTemplate()
{
    std::vector<BYTE> t;
    Append<WORD>(t, 1);          // version
    Append<WORD>(t, 0xFFFF);     // extended template
    Append<DWORD>(t, 0);         // help id
    Append<DWORD>(t, 0);         // extended style
    Append<DWORD>(t, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CENTER | DS_SETFONT);
    Append<WORD>(t, 1);          // controls
    for (short v : {0, 0, 200, 74})
        Append<short>(t, v);
    Append<WORD>(t, 0);          // no menu
    Append<WORD>(t, 0);          // the dialog class
    Append<WORD>(t, 0);          // empty caption
    Append<WORD>(t, 9);          // points
    Append<WORD>(t, 0);          // weight
    Append<BYTE>(t, 0);          // italic
    Append<BYTE>(t, 1);          // character set
    AppendString(t, L"宋体");
    while (t.size() % 4)
        t.push_back(0);
    Append<DWORD>(t, 0);         // help id
    Append<DWORD>(t, 0);         // extended style
    Append<DWORD>(t, WS_CHILD | WS_VISIBLE);
    for (short v : {2, 55, 196, 8})
        Append<short>(t, v);
    Append<DWORD>(t, IDC_RESUMEPAGE);
    AppendString(t, L"QsNoSuchControlClass");
    Append<WORD>(t, 0);          // no text
    Append<WORD>(t, 0);          // no creation data
    return t;
}

// A copy of the monitor whose template 1009 cannot be made into a window,
// next to the test program so that it finds the relay library.
class MonitorWithUncreatableResumeDialog {
public:
    MonitorWithUncreatableResumeDialog() : m_path(ProgramPath(UniqueName(L"qsmon-bad1009") + L".exe")) {}
    ~MonitorWithUncreatableResumeDialog() { DeleteFileW(m_path.c_str()); }
    MonitorWithUncreatableResumeDialog(const MonitorWithUncreatableResumeDialog&) = delete;
    MonitorWithUncreatableResumeDialog& operator=(const MonitorWithUncreatableResumeDialog&) = delete;

    ::testing::AssertionResult Create()
    {
        if (!CopyFileW(ProgramPath(L"qsmon.exe").c_str(), m_path.c_str(), FALSE))
            return ::testing::AssertionFailure() << "cannot copy the monitor: " << LastErrorText();
        HANDLE update = BeginUpdateResourceW(m_path.c_str(), FALSE);
        if (!update)
            return ::testing::AssertionFailure() << "cannot open the copy's resources: " << LastErrorText();
        std::vector<BYTE> bytes = UncreatableTemplate();
        const BOOL replaced = UpdateResourceW(update, RT_DIALOG, MAKEINTRESOURCEW(IDD_REPRINTCONFIRM),
                                              MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED), bytes.data(),
                                              static_cast<DWORD>(bytes.size()));
        const std::string why = LastErrorText();
        if (!EndUpdateResourceW(update, !replaced) || !replaced)
            return ::testing::AssertionFailure() << "cannot replace template 1009: " << why;
        return ::testing::AssertionSuccess();
    }

    const std::wstring& Path() const { return m_path; }

private:
    std::wstring m_path;
};

// The monitor started from that copy. The copy is the first base, so that
// it is removed only once the monitor has ended: a running program's file
// cannot be removed.
class UncreatableResumeDialog : protected MonitorWithUncreatableResumeDialog, public ConfirmUiTest {
protected:
    UncreatableResumeDialog() : ConfirmUiTest(Path()) {}

    void SetUp() override
    {
        ASSERT_TRUE(Create());
        ConfirmUiTest::SetUp();
    }
};

// No retry and no answer from the operator: -1, and nothing appears.
TEST_F(UncreatableResumeDialog, AnswersMinusOne)
{
    const auto start = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(Send(LMCMD_REPRINTCONFIRM, 3));
    Reply reply;
    ASSERT_TRUE(ReplyArrives(*m_pending, kWindowWaitMs, &reply));
    std::printf("[ figures ] command 15 whose dialog cannot be created answered after %lld ms\n", MillisecondsSince(start));
    EXPECT_EQ(1, reply.Result());
    EXPECT_EQ(-1, reply.Answer());
    EXPECT_TRUE(FindWindows(WindowMatch::Dialog(qsmon.ProcessId())).empty())
        << DescribeTopLevelWindows(qsmon.ProcessId());
    EXPECT_TRUE(holder.HoldsForeground());
}

}  // namespace
