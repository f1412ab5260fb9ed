// Hostile input through the real process: every command code from -1 to
// 300 with every payload byte set, string fields without their terminating
// zero, extreme values in every integer field, frames of every length
// around the limits, and notifications that another program posts. Each
// request gets the answer the rules give, and the monitor neither ends,
// hangs nor keeps anything afterwards.
#include <gtest/gtest.h>

#include <windows.h>
#include <psapi.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "base/handle.h"
#include "hardening/hardening_support.h"
#include "hardening/hostile_requests.h"
#include "hardening/load_run.h"
#include "hardening/relay_log.h"
#include "hardening/request_mix.h"
#include "protocol/lmframe.h"
#include "protocol/lmproto.h"
#include "resources/resource.h"
#include "uiharness/gtest_support.h"
#include "tools/driver/operator_action.h"
#include "tools/driver/operator_input.h"
#include "tools/driver/paths.h"
#include "tools/driver/raw_pipe.h"
#include "tools/driver/requests.h"
#include "tools/driver/text.h"
#include "tools/driver/wait.h"
#include "tools/driver/window_search.h"

namespace {

using namespace qsui;
using namespace qshard;

// What a response must hold: nResult, and nAnswer when the command answers
// with one; every other byte is zero.
struct Expected {
    int32_t nResult;
    ExpectedBody body;
    int32_t value;  // nStatus for Status; nAnswer for Answer
    bool answer = false;
};

Expected Plain(int32_t nResult) { return Expected{nResult, ExpectedBody::Zero, 0}; }
Expected Status(int32_t nStatus) { return Expected{1, ExpectedBody::Status, nStatus}; }
Expected Identity() { return Expected{1, ExpectedBody::Identity, 0}; }
Expected Answer(int32_t nAnswer) { return Expected{1, ExpectedBody::Status, nAnswer, true}; }

class HostileInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Succeeded(qsmon.Start()));
        names = ExpectedIdentity();
        threads = CountThreads(qsmon.ProcessId());
        ASSERT_GT(threads, 0u);
    }

    // The monitor still runs, has only the threads it started with once its
    // notices have gone, and kept no more than the slack.
    void ExpectNothingKept(const ProcessFigures& before)
    {
        ASSERT_TRUE(qsmon.IsRunning()) << "the monitor has ended";
        ProcessFigures after;
        ASSERT_TRUE(Succeeded(SettledFigures(qsmon.ProcessId(), threads, kProcessWaitMs, &after)));
        ReportFigures(std::string("hostile.") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                          ".figures",
                      after);
        EXPECT_TRUE(NothingKept(before, after));
        EXPECT_EQ(VisibleWindowCount(qsmon.ProcessId()), 0u) << DescribeTopLevelWindows(qsmon.ProcessId());
        const Reply nop = qsmon.Send(MakeRequest(LMCMD_NOP));
        EXPECT_TRUE(nop.Arrived() && nop.Result() == 1) << "the next request: " << nop.Describe();
    }

    ::testing::AssertionResult Is(const Reply& reply, const Expected& e)
    {
        if (!reply.Arrived())
            return ::testing::AssertionFailure() << reply.Describe();
        MixStep step;
        step.request = MakeRequest(0);
        step.nResult = e.nResult;
        step.body = e.body;
        step.nStatus = e.value;
        const std::string wrong = CheckMixAnswer(step, reply.response, reply.size, names);
        if (!wrong.empty())
            return ::testing::AssertionFailure() << (e.answer ? "nAnswer/" : "") << wrong;
        return ::testing::AssertionSuccess();
    }

    // The figures the end is compared with, taken once the monitor has shown
    // each kind of window the tables bring up and is back at rest. The first
    // window of each kind costs the process allocations made once (the
    // window system's classes, fonts and dialog caches): a few MiB under the
    // 64-bit Wine, about 10 MiB under the 32-bit one, over the slack there.
    // A table run four times in one 32-bit monitor grew 10.4 MiB in its first
    // round and less than 0.1 MiB in the three after it, so that growth is
    // Wine's and not kept per request; what is kept per request still grows
    // with every request after the warm-up.
    ProcessFigures Baseline()
    {
        WarmUp();
        ProcessFigures f;
        EXPECT_TRUE(Succeeded(SettledFigures(qsmon.ProcessId(), threads, kProcessWaitMs, &f)));
        return f;
    }

    // One message box, one confirmation and one notice, answered and closed.
    void WarmUp()
    {
        SCOPED_TRACE("warm-up");
        const std::wstring box = UniqueName(L"预热 ");
        ExpectMessageBoxAnswered(MakeMessageBoxRequest(LMCMD_MSGBOX, box, L"预热", MB_OK), box);
        const std::wstring confirm = UniqueName(L"预热 ");
        EXPECT_TRUE(Is(Operate(MakeTitledRequest(LMCMD_TAPECHECK, confirm, 263, 264), confirm,
                               OperatorAction::Key(OperatorAction::Escape)),
                       Answer(IDCANCEL)));
        const std::wstring notice = UniqueName(L"预热 ");
        EXPECT_TRUE(Is(qsmon.Send(MakeTitledRequest(LMCMD_FEEDNOTICE, notice, 263, 0, 1, 0)), Plain(1)));
        HWND window = nullptr;
        EXPECT_TRUE(Succeeded(WaitForWindow(WindowMatch::Caption(qsmon.ProcessId(), notice), kWindowWaitMs, &window)));
        EXPECT_TRUE(Is(qsmon.Send(MakeTitledRequest(LMCMD_FEEDNOTICE, L"", 0, 1)), Plain(1)));
        if (window) {
            EXPECT_TRUE(Succeeded(WaitForGone(window, kWindowWaitMs)));
        }
    }

    // Sends a request that waits for a dialog with this caption, acts on it,
    // and returns the reply.
    Reply Operate(const LMREQUEST& request, const std::wstring& caption, const OperatorAction& action)
    {
        PendingReply pending = qsmon.SendAsync(request);
        EXPECT_TRUE(Succeeded(AnswerDialog(qsmon.ProcessId(), caption, action)));
        Reply reply;
        EXPECT_TRUE(ReplyArrives(pending, kOperatorReplyMs, &reply));
        return reply;
    }

    // Sends a message-box request and answers whatever box it brings up.
    void ExpectMessageBoxAnswered(const LMREQUEST& request, const std::wstring& caption)
    {
        PendingReply pending = qsmon.SendAsync(request);
        int pressed = -1;
        ASSERT_TRUE(AnswerMessageBox(qsmon, pending, caption, &pressed));
        Reply reply;
        ASSERT_TRUE(ReplyArrives(pending, kOperatorReplyMs, &reply));
        EXPECT_TRUE(Is(reply, Answer(pressed))) << "button " << pressed;
    }

    QsmonProcess qsmon;
    IdentityNames names;
    unsigned long threads = 0;
};

std::wstring CodePrefix(int32_t code)
{
    return L"请求 " + std::to_wstring(code) + L" ";
}

// ---------------------------------------------------------------------------
// Every code from -1 to 300, every payload byte 0x5A (so every string fills
// its field and every integer is 0x5A5A5A5A), each title led by its code.
// Codes without a branch also with the payload all 0x00 and all 0xFF.

// What a code answers to that request, written out here rather than read
// from the monitor's command table, so that a wrong entry there shows.
enum class Rule {
    MessageBox,     // the box shows; the answer is the button pressed
    Question,       // the question shows; Cancel answers IDCANCEL
    CheckQuestion,  // without its template (the usual build) five tries, then -1;
                    // a build that carries it shows the question
    Identity,       // the computer and the user
    Status0,        // nStatus 0: no viewer has run, no printing dialog cancelled
    Status1,        // nStatus 1: no viewer has run, so it counts as closed
    Plain0,         // nResult 0 alone: a path that fills its field has lost its end
    Plain1,         // acts at once, nResult 1 alone
    Printing,       // nResult 1 alone, and the printing dialog opens
};

struct CodeRule {
    int32_t code;
    Rule rule;
};

// Every code that has a branch but 255, which comes last.
const CodeRule kCodeRules[] = {
    {1, Rule::MessageBox},      // message box
    {2, Rule::Question},        // tape-width confirmation
    {3, Rule::Plain1},          // feed notice: nParam2 is not 0, so it closes
    {4, Rule::Identity},        // identity
    {5, Rule::Printing},        // printing dialog
    {6, Rule::Plain1},          // Cancel on or off
    {7, Rule::Status0},         // was Cancel pressed
    {8, Rule::Plain1},          // no-op
    {10, Rule::CheckQuestion},  // braille confirmation
    {11, Rule::CheckQuestion},  // ink-print confirmation
    {12, Rule::Plain1},         // braille printing notice
    {13, Rule::Plain1},         // instant printing
    {14, Rule::Plain1},         // copies
    {15, Rule::Question},       // resume question
    {17, Rule::Plain0},         // viewer: open
    {18, Rule::Plain1},         // viewer: parameters
    {19, Rule::Status0},        // viewer: status
    {20, Rule::Plain1},         // viewer: signal
    {21, Rule::Status1},        // viewer: closed
    {22, Rule::Plain1},         // cleaning notice: closes, as 3
    {23, Rule::Question},       // tape-width confirmation with the remaining tape
    {24, Rule::Printing},       // printing dialog with the middle line
    {25, Rule::Plain1},         // printing signal
    {26, Rule::MessageBox},     // message box in front
};

const CodeRule* FindRule(int32_t code)
{
    for (const CodeRule& r : kCodeRules)
        if (r.code == code)
            return &r;
    return nullptr;
}

TEST_F(HostileInput, EveryCodeFromMinusOneTo300GetsTheAnswerOfItsRules)
{
    const uint8_t fill = 0x5A;
    for (int32_t code = -1; code <= 300; ++code) {
        if (code == 255)
            continue;  // last
        SCOPED_TRACE("code " + std::to_string(code));
        const std::wstring prefix = CodePrefix(code);
        const LMREQUEST request = FilledRequest(code, fill, prefix);
        const std::wstring caption = FilledCaption(request.u.params.szTitle, prefix);
        const CodeRule* rule = FindRule(code);
        if (!rule) {
            for (uint8_t unknownFill : {uint8_t(0x00), fill, uint8_t(0xFF)}) {
                LMREQUEST r = FilledRequest(code, unknownFill);
                EXPECT_TRUE(Is(qsmon.Send(r), Plain(0))) << "fill " << int(unknownFill);
            }
            continue;
        }
        switch (rule->rule) {
        case Rule::MessageBox:
            ASSERT_NO_FATAL_FAILURE(ExpectMessageBoxAnswered(request, caption));
            break;
        case Rule::CheckQuestion: {
            PendingReply pending = qsmon.SendAsync(request);
            HWND dialog = nullptr;
            const WindowMatch match = WindowMatch::Caption(qsmon.ProcessId(), caption);
            ASSERT_TRUE(WaitFor(
                [&] {
                    const std::vector<HWND> found = FindWindows(match);
                    dialog = found.empty() ? nullptr : found.front();
                    return dialog || pending.IsDone();
                },
                kOperatorReplyMs));
            if (dialog) {
                EXPECT_TRUE(Succeeded(AnswerDialog(qsmon.ProcessId(), caption, OperatorAction::Click(IDCANCEL))));
            }
            Reply reply;
            ASSERT_TRUE(ReplyArrives(pending, kOperatorReplyMs, &reply));
            EXPECT_TRUE(Is(reply, Answer(dialog ? IDCANCEL : -1)));
            break;
        }
        case Rule::Question:
            EXPECT_TRUE(Is(Operate(request, caption, OperatorAction::Click(IDCANCEL)), Answer(IDCANCEL)));
            break;
        case Rule::Identity:
            EXPECT_TRUE(Is(qsmon.Send(request), Identity()));
            break;
        case Rule::Status0:
        case Rule::Status1:
            EXPECT_TRUE(Is(qsmon.Send(request), Status(rule->rule == Rule::Status1 ? 1 : 0)));
            break;
        case Rule::Plain0:
        case Rule::Plain1:
            EXPECT_TRUE(Is(qsmon.Send(request), Plain(rule->rule == Rule::Plain1 ? 1 : 0)));
            break;
        case Rule::Printing: {
            EXPECT_TRUE(Is(qsmon.Send(request), Plain(1)));
            HWND printing = nullptr;
            EXPECT_TRUE(Succeeded(
                WaitForWindow(WindowMatch::Caption(qsmon.ProcessId(), caption), kWindowWaitMs, &printing)));
            break;
        }
        }
    }
    // The printing dialog of command 24 is still open: shutdown closes it.
    const Reply last = qsmon.Send(FilledRequest(255, fill, CodePrefix(255)));
    EXPECT_TRUE(Is(last, Plain(1)));
    DWORD exitCode = 0;
    EXPECT_TRUE(qsmon.Process().WaitExit(kProcessWaitMs, &exitCode)) << "the monitor did not end after 255";
}

// ---------------------------------------------------------------------------
// String fields filled to their end: what is shown is the whole field, and
// nothing past it.

TEST_F(HostileInput, StringsFillingTheirFieldsAreShownWholeAndNoMore)
{
    const ProcessFigures before = Baseline();

    // Message boxes: caption and text both fill their fields; uType still
    // comes from its own offset.
    for (int32_t code : {LMCMD_MSGBOX, LMCMD_MSGBOXFOREGROUND}) {
        SCOPED_TRACE("command " + std::to_string(code));
        LMREQUEST request = MakeRequest(code);
        const std::wstring prefix = CodePrefix(code);
        FillField(request.u.msgbox.szTitle, prefix);
        FillField(request.u.msgbox.szText, L"正文 ");
        request.u.msgbox.uType = MB_YESNO;
        const std::wstring caption = FilledCaption(request.u.msgbox.szTitle, prefix);
        const std::wstring text = FilledCaption(request.u.msgbox.szText, L"正文 ");
        PendingReply pending = qsmon.SendAsync(request);
        HWND box = nullptr;
        ASSERT_TRUE(Succeeded(WaitForWindow(WindowMatch::Caption(qsmon.ProcessId(), caption), kWindowWaitMs, &box)));
        WindowInfo shown;
        ASSERT_TRUE(Succeeded(WaitForSettled(box, kWindowWaitMs, &shown)));
        EXPECT_EQ(shown.caption.size(), LM_TITLE_CHARS);
        EXPECT_NE(shown.ControlWithText(text), nullptr) << "the text, all 512 units: " << shown.Describe();
        EXPECT_NE(shown.Control(IDNO), nullptr) << "MB_YESNO from offset 1540";
        ASSERT_TRUE(Succeeded(ClickButton(box, IDNO)));
        Reply reply;
        ASSERT_TRUE(ReplyArrives(pending, kOperatorReplyMs, &reply));
        EXPECT_TRUE(Is(reply, Answer(IDNO)));
    }

    // Dialogs and notices with a title that fills its field.
    struct TitledCase {
        int32_t code;
        bool notice;     // answered at once, closed by closeCode
        int32_t closeCode;
        OperatorAction action;
        int32_t nAnswer;
    };
    const TitledCase cases[] = {
        {LMCMD_TAPECHECK, false, 0, OperatorAction::Click(IDOK), IDOK},
        {LMCMD_TAPECHECKREMAIN, false, 0, OperatorAction::Key(OperatorAction::Escape), IDCANCEL},
        {LMCMD_REPRINTCONFIRM, false, 0, OperatorAction::Click(IDC_RESUME), 1},
        {LMCMD_FEEDNOTICE, true, LMCMD_FEEDNOTICE, OperatorAction::Click(0), 0},
        {LMCMD_CLEANINGNOTICE, true, LMCMD_CLEANINGNOTICE, OperatorAction::Click(0), 0},
        {LMCMD_PRINTING, true, LMCMD_DAKOKUPRINT, OperatorAction::Click(0), 0},
        {LMCMD_PRINTINGEX, true, LMCMD_DAKOKUPRINT, OperatorAction::Click(0), 0},
    };
    for (const TitledCase& c : cases) {
        SCOPED_TRACE("command " + std::to_string(c.code));
        const std::wstring prefix = CodePrefix(c.code);
        LMREQUEST request = MakeTitledRequest(c.code, L"", 263, 264, 1, 0);
        FillField(request.u.params.szTitle, prefix);
        const std::wstring caption = FilledCaption(request.u.params.szTitle, prefix);
        if (!c.notice) {
            EXPECT_TRUE(Is(Operate(request, caption, c.action), Answer(c.nAnswer)));
            continue;
        }
        request.u.params.nParam2 = c.code == LMCMD_PRINTING || c.code == LMCMD_PRINTINGEX ? 7 : 0;
        EXPECT_TRUE(Is(qsmon.Send(request), Plain(1)));
        HWND notice = nullptr;
        ASSERT_TRUE(
            Succeeded(WaitForWindow(WindowMatch::Caption(qsmon.ProcessId(), caption), kWindowWaitMs, &notice)));
        EXPECT_EQ(InspectWindow(notice, false).caption.size(), LM_TITLE_CHARS);
        const LMREQUEST close = c.closeCode == LMCMD_DAKOKUPRINT ? MakeRequest(LMCMD_DAKOKUPRINT)
                                                                : MakeTitledRequest(c.closeCode, L"", 0, 1);
        EXPECT_TRUE(Is(qsmon.Send(close), Plain(1)));
        EXPECT_TRUE(Succeeded(WaitForGone(notice, kWindowWaitMs)));
    }

    // The viewer's INI path filling its field names no file: nothing starts.
    LMREQUEST viewer = MakeRequest(LMCMD_VIEWEROPEN);
    FillField(viewer.u.viewer.szIniPath, L"C:\\labels\\");
    EXPECT_TRUE(Is(qsmon.Send(viewer), Plain(0)));

    ExpectNothingKept(before);
}

// ---------------------------------------------------------------------------
// Extreme values in every integer field.

const int32_t kExtremes[] = {INT_MIN, INT_MIN + 1, -65536, -1, 0, 1, 65535, 65536, INT_MAX - 1, INT_MAX};

TEST_F(HostileInput, ExtremeIntegersInEveryFieldAreAnsweredByTheRules)
{
    const ProcessFigures before = Baseline();
    int serial = 0;
    auto title = [&serial](const wchar_t* what) { return std::wstring(what) + L" " + std::to_wstring(++serial); };

    // Tape width: every field extreme; the dialog comes up and answers.
    const int32_t widthRows[][4] = {
        {INT_MIN, INT_MAX, 0, 0},    {INT_MAX, INT_MIN, 1, 1},  {-1, -1, INT_MIN, INT_MAX},
        {0, 0, INT_MAX, INT_MIN},    {65536, -65536, -1, -1},   {INT_MIN, INT_MIN, INT_MIN, INT_MIN},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
    };
    for (int32_t code : {LMCMD_TAPECHECK, LMCMD_TAPECHECKREMAIN}) {
        for (const auto& row : widthRows) {
            SCOPED_TRACE("command " + std::to_string(code) + " params " + std::to_string(row[0]) + " " +
                         std::to_string(row[1]) + " " + std::to_string(row[2]) + " " + std::to_string(row[3]));
            const std::wstring caption = title(L"宽度");
            const LMREQUEST request = MakeTitledRequest(code, caption, row[0], row[1], row[2], row[3]);
            HWND dialog = nullptr;
            PendingReply pending = qsmon.SendAsync(request);
            ASSERT_TRUE(Succeeded(
                WaitForWindow(WindowMatch::Caption(qsmon.ProcessId(), caption), kWindowWaitMs, &dialog)));
            WindowInfo shown;
            ASSERT_TRUE(Succeeded(WaitForSettled(dialog, kWindowWaitMs, &shown)));
            // The low-remaining line only for command 23 with nParam3 1.
            if (code == LMCMD_TAPECHECKREMAIN) {
                const ControlInfo* low = shown.Control(IDC_LOWREMAIN);
                ASSERT_NE(low, nullptr) << shown.Describe();
                EXPECT_EQ(!low->text.empty(), row[2] == 1) << shown.Describe();
            }
            ASSERT_TRUE(Succeeded(ClickButton(dialog, IDOK)));
            Reply reply;
            ASSERT_TRUE(ReplyArrives(pending, kOperatorReplyMs, &reply));
            EXPECT_TRUE(Is(reply, Answer(IDOK)));
        }
    }

    // Resume page: the page line shows the whole signed value.
    for (int32_t page : {INT_MIN, -1, 0, INT_MAX}) {
        SCOPED_TRACE("page " + std::to_string(page));
        const std::wstring caption = title(L"恢复");
        PendingReply pending = qsmon.SendAsync(MakeTitledRequest(LMCMD_REPRINTCONFIRM, caption, page));
        HWND dialog = nullptr;
        ASSERT_TRUE(
            Succeeded(WaitForWindow(WindowMatch::Caption(qsmon.ProcessId(), caption), kWindowWaitMs, &dialog)));
        WindowInfo shown;
        ASSERT_TRUE(Succeeded(WaitForSettled(dialog, kWindowWaitMs, &shown)));
        wchar_t line[64];
        swprintf(line, 64, L"从第 %4d 页恢复打印", page);
        const ControlInfo* pageLine = shown.Control(IDC_RESUMEPAGE);
        ASSERT_NE(pageLine, nullptr);
        EXPECT_EQ(pageLine->text, line);
        ASSERT_TRUE(Succeeded(ClickButton(dialog, IDCANCEL)));
        Reply reply;
        ASSERT_TRUE(ReplyArrives(pending, kOperatorReplyMs, &reply));
        EXPECT_TRUE(Is(reply, Answer(2)));
    }

    // Feed and cleaning notices: any kind; any non-zero nParam2 closes.
    for (int32_t code : {LMCMD_FEEDNOTICE, LMCMD_CLEANINGNOTICE}) {
        for (int32_t kind : {INT_MIN, -1, 1, INT_MAX}) {
            SCOPED_TRACE("command " + std::to_string(code) + " kind " + std::to_string(kind));
            const std::wstring caption = title(L"送带");
            EXPECT_TRUE(Is(qsmon.Send(MakeTitledRequest(code, caption, kind, 0)), Plain(1)));
            HWND notice = nullptr;
            ASSERT_TRUE(
                Succeeded(WaitForWindow(WindowMatch::Caption(qsmon.ProcessId(), caption), kWindowWaitMs, &notice)));
            const int32_t close = kind == 1 ? INT_MIN : kind;  // never 0
            EXPECT_TRUE(Is(qsmon.Send(MakeTitledRequest(code, L"", kind, close)), Plain(1)));
            EXPECT_TRUE(Succeeded(WaitForGone(notice, kWindowWaitMs)));
        }
    }

    // The printing dialog: any count; commands 6, 14 and 25 with any value.
    for (int32_t code : {LMCMD_PRINTING, LMCMD_PRINTINGEX}) {
        for (int32_t copies : {INT_MIN, -1, INT_MAX}) {
            SCOPED_TRACE("command " + std::to_string(code) + " copies " + std::to_string(copies));
            const std::wstring caption = title(L"打印");
            EXPECT_TRUE(Is(qsmon.Send(MakeTitledRequest(code, caption, INT_MAX, copies)), Plain(1)));
            HWND printing = nullptr;
            ASSERT_TRUE(Succeeded(
                WaitForWindow(WindowMatch::Caption(qsmon.ProcessId(), caption), kWindowWaitMs, &printing)));
            wchar_t line[64];
            swprintf(line, 64, L"打印张数(%4d)", copies);
            EXPECT_TRUE(WaitFor([&] { return InspectWindow(printing).Control(IDC_PRINTCOPIES) &&
                                             InspectWindow(printing).Control(IDC_PRINTCOPIES)->text == line; },
                                kWindowWaitMs))
                << InspectWindow(printing).Describe();
            for (int32_t value : kExtremes) {
                SCOPED_TRACE("value " + std::to_string(value));
                EXPECT_TRUE(Is(qsmon.Send(MakeForwardRequest(LMCMD_ENABLECANCEL, value, value)), Plain(1)));
                EXPECT_EQ(IsWindowEnabled(GetDlgItem(printing, IDCANCEL)) != FALSE, value != 0);
                EXPECT_TRUE(Is(qsmon.Send(MakeForwardRequest(LMCMD_SETCOPIES, value, value)), Plain(1)));
                swprintf(line, 64, L"打印张数(%4u)", static_cast<unsigned>(value) & 0xFFFFu);
                EXPECT_EQ(InspectWindow(printing).Control(IDC_PRINTCOPIES)->text, line);
                EXPECT_TRUE(Is(qsmon.Send(MakeForwardRequest(LMCMD_PRINTINGSIGNAL, value, value)), Plain(1)));
                EXPECT_TRUE(Is(qsmon.Send(MakeRequest(LMCMD_GETCANCEL)), Status(0)));
            }
            EXPECT_TRUE(Is(qsmon.Send(MakeRequest(LMCMD_DAKOKUPRINT)), Plain(1)));
            EXPECT_TRUE(Succeeded(WaitForGone(printing, kWindowWaitMs)));
        }
    }

    // Viewer messages with no viewer: held back, answered 1.
    for (int32_t value : kExtremes) {
        EXPECT_TRUE(Is(qsmon.Send(MakeForwardRequest(LMCMD_VIEWERPARAMS, value, -value)), Plain(1)));
        EXPECT_TRUE(Is(qsmon.Send(MakeForwardRequest(LMCMD_VIEWERSIGNAL, value, value)), Plain(1)));
    }

    // Message-box styles of every kind, valid or not: the box that comes up
    // answers with the button pressed, and a box that cannot be shown with 0.
    const uint32_t styles[] = {0xFFFFFFFFu,
                               0x80000000u,
                               0x0000000Fu,
                               0x00000007u,
                               MB_OK | MB_HELP,
                               MB_OKCANCEL | MB_SYSTEMMODAL,
                               MB_YESNOCANCEL | MB_TASKMODAL | MB_DEFBUTTON4,
                               MB_RETRYCANCEL | MB_ICONMASK,
                               MB_CANCELTRYCONTINUE | MB_SETFOREGROUND | MB_TOPMOST,
                               MB_OK | MB_SERVICE_NOTIFICATION,
                               MB_OK | MB_DEFAULT_DESKTOP_ONLY,
                               MB_OK | MB_RIGHT | MB_RTLREADING};
    for (int32_t code : {LMCMD_MSGBOX, LMCMD_MSGBOXFOREGROUND}) {
        for (uint32_t style : styles) {
            SCOPED_TRACE("command " + std::to_string(code) + " uType " + Hex(style));
            const std::wstring caption = title(L"样式");
            ASSERT_NO_FATAL_FAILURE(
                ExpectMessageBoxAnswered(MakeMessageBoxRequest(code, caption, L"标签纸已用完。", style), caption));
        }
    }

    ExpectNothingKept(before);
}

// ---------------------------------------------------------------------------
// Frames of every length around the limits: 4 to 4096 bytes are read into a
// zero-filled buffer (a cut request reads as zeros past its end); anything
// shorter or longer is refused without an answer, and the next is served.

TEST_F(HostileInput, FramesOfEveryLengthAroundTheLimits)
{
    const ProcessFigures before = Baseline();
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 12; ++n)
        lengths.push_back(n);
    for (size_t n : {size_t(512), size_t(516), size_t(520), size_t(1028), size_t(1036), size_t(1540), size_t(1543),
                     size_t(1544), size_t(1545), size_t(2048)})
        lengths.push_back(n);
    for (size_t n = LM_FRAME_MAX - 4; n <= LM_FRAME_MAX + 4; ++n)
        lengths.push_back(n);
    for (size_t n : {size_t(8192), size_t(65536), size_t(1) << 20})
        lengths.push_back(n);

    for (size_t length : lengths) {
        for (int32_t code : {int32_t(LMCMD_NOP), int32_t(LMCMD_GETIDENTITY), int32_t(LMCMD_VIEWERCLOSED), 9}) {
            SCOPED_TRACE("frame of " + std::to_string(length) + " bytes, command " + std::to_string(code));
            // Bytes past the request are not zero: nothing may read them.
            std::vector<uint8_t> frame = FrameOf(MakeRequest(code), length);
            for (size_t i = sizeof(LMREQUEST); i < length; ++i)
                frame[i] = static_cast<uint8_t>(0xA5 ^ i);
            std::vector<uint8_t> response;
            const int status = SendFrame(qsmon.ServerName(), frame, &response);
            if (length < LM_FRAME_MIN || length > LM_FRAME_MAX) {
                EXPECT_EQ(status, RTOU_E_DISCONNECTED) << RelayStatusName(status);
                EXPECT_TRUE(response.empty());
            } else {
                ASSERT_EQ(status, RTOU_OK) << RelayStatusName(status);
                Reply reply;
                reply.status = status;
                reply.size = static_cast<DWORD>(response.size());
                std::memcpy(&reply.response, response.data(), std::min(response.size(), sizeof reply.response));
                const Expected e = code == LMCMD_NOP ? Plain(1)
                                 : code == LMCMD_GETIDENTITY ? Identity()
                                 : code == LMCMD_VIEWERCLOSED ? Status(1)
                                                             : Plain(0);
                EXPECT_TRUE(Is(reply, e));
            }
            if (length > 16 && code != LMCMD_NOP)
                break;  // the other codes only around the lower limit
        }
        const Reply next = qsmon.Send(MakeRequest(LMCMD_NOP));
        ASSERT_TRUE(next.Arrived() && next.Result() == 1) << "after " << length << " bytes: " << next.Describe();
    }

    // A message box cut inside uType: the bytes that came set it, the rest
    // read as zero (MB_YESNO is 4 in the low byte; 0x01000000 would add
    // MB_... bits that never arrive).
    struct CutCase {
        size_t length;
        std::set<int> buttons;
    };
    const CutCase cuts[] = {
        {4, {IDOK}},                    // no title, no text, uType 0
        {1540, {IDOK}},                 // uType not sent
        {1541, {IDYES, IDNO}},          // its low byte
        {1544, {IDYES, IDNO}},          // whole
        {LM_FRAME_MAX, {IDYES, IDNO}},  // and bytes past the request
    };
    for (const CutCase& c : cuts) {
        SCOPED_TRACE("message box frame of " + std::to_string(c.length) + " bytes");
        const std::wstring caption = c.length > 4 ? L"截断 " + std::to_wstring(c.length) : L"";
        LMREQUEST request = MakeMessageBoxRequest(LMCMD_MSGBOX, caption, L"请确认", MB_YESNO | 0x01000000u);
        std::vector<uint8_t> frame = FrameOf(request, c.length);
        for (size_t i = sizeof(LMREQUEST); i < frame.size(); ++i)
            frame[i] = 0xFF;
        std::vector<uint8_t> response;
        int status = -1;
        std::thread sender([&] { status = SendFrame(qsmon.ServerName(), frame, &response, kOperatorReplyMs); });
        HWND box = nullptr;
        const WindowMatch match =
            caption.empty() ? WindowMatch::Dialog(qsmon.ProcessId()) : WindowMatch::Caption(qsmon.ProcessId(), caption);
        const Outcome shown = WaitForWindow(match, kWindowWaitMs, &box);
        WindowInfo info;
        if (shown && WaitForSettled(box, kWindowWaitMs, &info)) {
            std::set<int> buttons;
            for (const ControlInfo* b : info.ControlsOfClass(L"Button"))
                if (b->visible)
                    buttons.insert(b->id);
            EXPECT_EQ(buttons, c.buttons) << info.Describe();
            ClickButton(box, *c.buttons.begin());
        }
        sender.join();
        ASSERT_TRUE(Succeeded(shown));
        ASSERT_EQ(status, RTOU_OK);
        ASSERT_EQ(response.size(), LM_RESPONSE_SIZE);
        int32_t answer = 0;
        std::memcpy(&answer, response.data() + 4, 4);
        EXPECT_EQ(answer, *c.buttons.begin());
    }

    ExpectNothingKept(before);
}

// ---------------------------------------------------------------------------
// Message 1125 posted by some other program, with addresses that lead
// nowhere readable: ignored, never followed, and the monitor serves on.

// The monitor beside the recording relay, and its request window, to which
// any program on the desktop can post.
class ForgedNotifications : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Succeeded(qsmon.Start()));
        window = RegisteredWindow(recorded.Calls());
        ASSERT_TRUE(IsWindow(window));
    }

    RecordedMonitor recorded;
    QsmonProcess& qsmon = recorded.Process();
    HWND window = nullptr;
};

// The load address of the process's program, found from outside.
uintptr_t ProgramBase(DWORD processId)
{
    CHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId));
    HMODULE first = nullptr;
    DWORD needed = 0;
    if (!process || !EnumProcessModules(process.Get(), &first, sizeof first, &needed))
        return 0;
    return reinterpret_cast<uintptr_t>(first);
}

TEST_F(ForgedNotifications, AddressesThatLeadNowhereAreIgnored)
{
    const uintptr_t base = ProgramBase(qsmon.ProcessId());
    ASSERT_NE(base, 0u) << LastErrorText();

    const uintptr_t forged[] = {
        1,
        0x10,
        0xFFF0,
        static_cast<uintptr_t>(0xDEADBEE0u),
        static_cast<uintptr_t>(-1) - 64,  // wraps
        // The program's own header can be read; the request address it
        // then gives (its bytes 8 to 15 or 4 to 7) leads nowhere.
        base,
    };
    for (uintptr_t address : forged) {
        SCOPED_TRACE("lParam " + Hex(static_cast<unsigned long>(address)));
        ASSERT_TRUE(PostMessageW(window, WM_LM_REQUEST, sizeof(LMNOTIFY), static_cast<LPARAM>(address)));
        const Reply next = qsmon.Send(MakeRequest(LMCMD_NOP));
        ASSERT_TRUE(next.Arrived() && next.Result() == 1) << "the request after it: " << next.Describe();
    }
    ASSERT_TRUE(Succeeded(qsmon.Shutdown()));
    // Nothing was answered or closed that the relay had not posted.
    std::map<std::string, int> answered;
    EXPECT_EQ(CheckEachMessageOnce(recorded.Calls(), &answered), "");
}

// A notification posted again once its message has been closed (a stale
// copy, or another program that saw it go by): the record it points to
// carries nothing any more, so nothing is served a second time, and the
// monitor serves on.

TEST_F(ForgedNotifications, AClosedMessagesNotificationServesNothing)
{
    const Reply identity = qsmon.Send(MakeRequest(LMCMD_GETIDENTITY));
    ASSERT_TRUE(identity.Arrived()) << identity.Describe();
    const std::vector<LoggedCall> posts = CallsNamed(recorded.Calls(), "post");
    ASSERT_FALSE(posts.empty());
    const LoggedCall& post = posts.back();
    ASSERT_EQ(post.Field("cmd"), std::to_string(LMCMD_GETIDENTITY));
    const std::string message = post.Field("msg");
    const auto notification = static_cast<uintptr_t>(std::stoull(post.Field("at"), nullptr, 16));
    const auto callsFor = [&](const char* call) {
        size_t n = 0;
        for (const LoggedCall& c : CallsNamed(recorded.Calls(), call))
            n += c.Field("msg") == message;
        return n;
    };
    // Closed before the window takes its next message.
    ASSERT_TRUE(WaitFor([&] { return callsFor("RtouCloseMessage") == 1; }, kShortWaitMs));

    ASSERT_TRUE(PostMessageW(window, WM_LM_REQUEST, sizeof(LMNOTIFY), static_cast<LPARAM>(notification)));
    const Reply next = qsmon.Send(MakeRequest(LMCMD_NOP));
    ASSERT_TRUE(next.Arrived() && next.Result() == 1) << "the request after it: " << next.Describe();
    ASSERT_TRUE(Succeeded(qsmon.Shutdown()));
    EXPECT_EQ(callsFor("RtouResponseMessage"), 1u) << "the closed message's request was served again";
    EXPECT_EQ(callsFor("RtouCloseMessage"), 1u);
    std::map<std::string, int> answered;
    EXPECT_EQ(CheckEachMessageOnce(recorded.Calls(), &answered), "");
}

// ---------------------------------------------------------------------------
// Notifications that another program posts with a guessed message handle,
// while a sender's own notification waits behind them: the confirmation
// holds the request window, so whatever is posted meanwhile waits in its
// queue, and the forgeries come first. Each forgery is a record that lies in
// the monitor's memory (planted here), naming one of the first handles; its
// request is either none or an unknown code, so that an answer it caused
// would read nResult 0. The sender still gets its own answer.

struct ForgeryCase {
    const char* name;
    bool withRequest;  // the forged record points to a request of code 0
};

void PrintTo(const ForgeryCase& c, std::ostream* os) { *os << c.name; }

class ForgedAnswers : public ForgedNotifications, public ::testing::WithParamInterface<ForgeryCase> {};

// Records written into another process's memory, freed with the object.
class PlantedRecords {
public:
    PlantedRecords(DWORD processId, size_t size)
        : m_process(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId))
    {
        if (m_process)
            m_remote = VirtualAllocEx(m_process.Get(), nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
    ~PlantedRecords()
    {
        if (m_remote)
            VirtualFreeEx(m_process.Get(), m_remote, 0, MEM_RELEASE);
    }
    PlantedRecords(const PlantedRecords&) = delete;
    PlantedRecords& operator=(const PlantedRecords&) = delete;

    uintptr_t Address() const { return reinterpret_cast<uintptr_t>(m_remote); }
    bool Write(const std::vector<uint8_t>& bytes)
    {
        SIZE_T written = 0;
        return m_remote && WriteProcessMemory(m_process.Get(), m_remote, bytes.data(), bytes.size(), &written) &&
               written == bytes.size();
    }

private:
    CHandle m_process;
    void* m_remote = nullptr;
};

TEST_P(ForgedAnswers, CannotAnswerAnotherSendersMessage)
{
    const ForgeryCase& c = GetParam();

    // The forged notifications, then the request of code 0 they may name.
    constexpr size_t kGuesses = 64;
    const size_t requestOffset = kGuesses * sizeof(LMNOTIFY);
    std::vector<uint8_t> bytes(requestOffset + LM_FRAME_BUFFER, 0);
    PlantedRecords planted(qsmon.ProcessId(), bytes.size());
    ASSERT_NE(planted.Address(), 0u) << LastErrorText();
    for (size_t i = 0; i < kGuesses; ++i) {
        LMNOTIFY forged{};
        forged.hMessage = i + 1;
        forged.pRequest = c.withRequest ? planted.Address() + requestOffset : 0;
        std::memcpy(bytes.data() + i * sizeof forged, &forged, sizeof forged);
    }
    ASSERT_TRUE(planted.Write(bytes)) << LastErrorText();

    const std::wstring title = L"伪造通知";
    PendingReply confirmation = qsmon.SendAsync(MakeTitledRequest(LMCMD_TAPECHECK, title, 263, 264));
    HWND dialog = nullptr;
    ASSERT_TRUE(Succeeded(WaitForWindow(WindowMatch::Caption(qsmon.ProcessId(), title), kWindowWaitMs, &dialog)));

    for (size_t i = 0; i < kGuesses; ++i)
        ASSERT_TRUE(PostMessageW(window, WM_LM_REQUEST, sizeof(LMNOTIFY),
                                 static_cast<LPARAM>(planted.Address() + i * sizeof(LMNOTIFY))));
    const size_t nopsBefore = PostedCount(recorded.Calls(), "8");
    PendingReply victim = qsmon.SendAsync(MakeRequest(LMCMD_NOP));
    ASSERT_TRUE(WaitFor([&] { return PostedCount(recorded.Calls(), "8") > nopsBefore; }, kWindowWaitMs))
        << "the sender's request was not posted behind the forgeries";

    ASSERT_TRUE(Succeeded(AnswerDialog(qsmon.ProcessId(), title, OperatorAction::Click(IDCANCEL))));
    Reply reply;
    ASSERT_TRUE(confirmation.Wait(kWindowWaitMs, &reply));
    EXPECT_TRUE(reply.Arrived() && reply.Result() == 1) << "the confirmation: " << reply.Describe();
    ASSERT_TRUE(victim.Wait(kWindowWaitMs, &reply));
    EXPECT_TRUE(reply.Arrived() && reply.Result() == 1) << "the sender behind the forgeries: " << reply.Describe();

    ASSERT_TRUE(qsmon.IsRunning()) << "the monitor has ended";
    const Reply next = qsmon.Send(MakeRequest(LMCMD_NOP));
    EXPECT_TRUE(next.Arrived() && next.Result() == 1) << "the next request: " << next.Describe();
    ASSERT_TRUE(Succeeded(qsmon.Shutdown()));
}

const ForgeryCase kForgeryCases[] = {
    {"NoRequest", false},
    {"RequestOfAnUnknownCode", true},
};

INSTANTIATE_TEST_SUITE_P(GuessedHandles, ForgedAnswers, ::testing::ValuesIn(kForgeryCases),
                         [](const ::testing::TestParamInfo<ForgeryCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Message 1125 whose wParam is not the size of this build's notification,
// although its lParam leads to a well-formed notification and request in
// the monitor's memory (planted here): a message box and a shutdown. Neither
// runs, neither is answered nor closed, and the monitor serves the next
// request. The same records posted with the right size are served, so the
// size alone is what kept them out.

struct WrongSizeCase {
    const char* name;
    WPARAM wParam;
};

const WrongSizeCase kWrongSizes[] = {
    {"zero", 0},
    {"the other profile's size",
     sizeof(LMNOTIFY) == sizeof(LMNOTIFY64) ? sizeof(LMNOTIFY32) : sizeof(LMNOTIFY64)},
    {"one byte short", sizeof(LMNOTIFY) - 1},
    {"one byte long", sizeof(LMNOTIFY) + 1},
};

// How many calls of that name the relay logged for the message handle.
size_t CallsFor(const std::vector<LoggedCall>& calls, const std::string& call, uintptr_t message)
{
    size_t n = 0;
    for (const LoggedCall& c : calls)
        n += c.call == call && std::strtoull(c.Field("msg").c_str(), nullptr, 16) == message;
    return n;
}

TEST_F(ForgedNotifications, OfTheWrongSizeRunNothingAndAreNeitherAnsweredNorClosed)
{
    // The two notifications, then the two requests they name, each request
    // with the whole buffer the monitor may read. Handles of the relay are
    // random, so these two are no sender's.
    const std::wstring caption = UniqueName(L"尺寸不符 ");
    const LMREQUEST requests[] = {MakeMessageBoxRequest(LMCMD_MSGBOX, caption, L"不应显示。", MB_OK),
                                  MakeRequest(LMCMD_SHUTDOWN)};
    const uintptr_t handles[] = {0x31310001u, 0x31310002u};
    constexpr size_t kForgeries = 2;
    const size_t requestsAt = kForgeries * sizeof(LMNOTIFY);
    std::vector<uint8_t> bytes(requestsAt + kForgeries * LM_FRAME_BUFFER, 0);
    PlantedRecords planted(qsmon.ProcessId(), bytes.size());
    ASSERT_NE(planted.Address(), 0u) << LastErrorText();
    uintptr_t notifications[kForgeries] = {};
    for (size_t i = 0; i < kForgeries; ++i) {
        LMNOTIFY notify{};
        notify.hMessage = handles[i];
        notify.pRequest = planted.Address() + requestsAt + i * LM_FRAME_BUFFER;
        std::memcpy(bytes.data() + i * sizeof notify, &notify, sizeof notify);
        std::memcpy(bytes.data() + requestsAt + i * LM_FRAME_BUFFER, &requests[i], sizeof requests[i]);
        notifications[i] = planted.Address() + i * sizeof notify;
    }
    ASSERT_TRUE(planted.Write(bytes)) << LastErrorText();

    for (const WrongSizeCase& c : kWrongSizes) {
        SCOPED_TRACE(std::string(c.name) + ", wParam " + std::to_string(c.wParam));
        for (uintptr_t notify : notifications)
            ASSERT_TRUE(PostMessageW(window, WM_LM_REQUEST, c.wParam, static_cast<LPARAM>(notify)));
        // Posted behind the two: served once they have been dealt with.
        const Reply next = qsmon.Send(MakeRequest(LMCMD_NOP));
        if (!next.Arrived() || next.Result() != 1) {
            const std::string windows = DescribeTopLevelWindows(qsmon.ProcessId());
            // A branch that ran holds the monitor: it would not answer the
            // shutdown either.
            qsmon.Kill();
            FAIL() << "the request after them: " << next.Describe() << "\n" << windows;
        }
        ASSERT_TRUE(qsmon.IsRunning()) << "the monitor has ended";
        EXPECT_EQ(VisibleWindowCount(qsmon.ProcessId()), 0u) << DescribeTopLevelWindows(qsmon.ProcessId());
        const std::vector<LoggedCall> calls = recorded.Calls();
        for (uintptr_t handle : handles) {
            EXPECT_EQ(CallsFor(calls, "RtouResponseMessage", handle), 0u) << "answered: " << Hex(static_cast<unsigned long>(handle));
            EXPECT_EQ(CallsFor(calls, "RtouCloseMessage", handle), 0u) << "closed: " << Hex(static_cast<unsigned long>(handle));
        }
    }
    // Nothing but the relay's own messages was answered or closed.
    std::map<std::string, int> answered;
    EXPECT_EQ(CheckEachMessageOnce(recorded.Calls(), &answered), "");

    // With the right size, the same message box comes up and is answered
    // under its handle...
    ASSERT_TRUE(PostMessageW(window, WM_LM_REQUEST, sizeof(LMNOTIFY), static_cast<LPARAM>(notifications[0])));
    EXPECT_TRUE(Succeeded(AnswerDialog(qsmon.ProcessId(), caption, OperatorAction::Click(IDOK))));
    const Reply next = qsmon.Send(MakeRequest(LMCMD_NOP));
    ASSERT_TRUE(next.Arrived() && next.Result() == 1) << "the request after the box: " << next.Describe();
    std::vector<LoggedCall> calls = recorded.Calls();
    EXPECT_EQ(CallsFor(calls, "RtouResponseMessage", handles[0]), 1u);
    EXPECT_EQ(CallsFor(calls, "RtouCloseMessage", handles[0]), 1u);

    // ...and the same shutdown ends the monitor.
    ASSERT_TRUE(PostMessageW(window, WM_LM_REQUEST, sizeof(LMNOTIFY), static_cast<LPARAM>(notifications[1])));
    DWORD exitCode = 0;
    EXPECT_TRUE(qsmon.Process().WaitExit(kProcessWaitMs, &exitCode)) << "the monitor did not end";
    calls = recorded.Calls();
    EXPECT_EQ(CallsFor(calls, "RtouResponseMessage", handles[1]), 1u);
    EXPECT_EQ(CallsFor(calls, "RtouCloseMessage", handles[1]), 1u);
}

// ---------------------------------------------------------------------------
// Connections that take a pipe instance and send nothing, and senders that
// vanish before their answer: the others are served all the while.

TEST_F(HostileInput, IdleAndVanishingClientsDoNotStopTheService)
{
    const ProcessFigures before = Baseline();
    const size_t kIdle = 64, kVanishing = 32;
    std::vector<HRTOUCLIENT> idle;
    for (size_t i = 0; i < kIdle; ++i) {
        HRTOUCLIENT client = nullptr;
        ASSERT_EQ(RtouClientOpenW(qsmon.ServerName().c_str(), kProcessWaitMs, &client), RTOU_OK) << "client " << i;
        idle.push_back(client);
    }
    std::thread vanishing([this, kVanishing] {
        for (size_t i = 0; i < kVanishing; ++i) {
            HRTOUCLIENT client = nullptr;
            if (RtouClientOpenW(qsmon.ServerName().c_str(), kProcessWaitMs, &client) != RTOU_OK)
                continue;
            const LMREQUEST request = MakeRequest(LMCMD_GETIDENTITY);
            LMRESPONSE response;
            // Gives up at once: the answer finds no one.
            RtouClientSend(client, &request, sizeof request, &response, sizeof response, nullptr, 0);
            RtouClientClose(client);
        }
    });
    LoadPlan plan{qsmon.ServerName(), MixKind::Stateless, 3, 0, 300};
    const LoadResult served = RunLoad(plan);
    vanishing.join();
    EXPECT_TRUE(served.AllRight()) << served.firstProblem;
    for (HRTOUCLIENT client : idle)
        RtouClientClose(client);
    ExpectNothingKept(before);
}

// ---------------------------------------------------------------------------
// Senders that write requests and never read their answers: once the pipe
// to such a sender is full, the monitor's next answer to it waits in the
// relay. Meanwhile the idle monitor costs nothing (its threads are counted
// switching in a while; a relay that looked at the waiting answer time and
// again switched hundreds of times a second), other senders are served, a
// sender that reads late gets every answer, and a shutdown still ends the
// monitor in time.

// The monitor's threads switch no more often than this in the quiet while.
constexpr unsigned long long kQuietSwitches = 100;
constexpr DWORD kQuietWhileMs = 2000;

// How many of the given command's messages the monitor has closed.
size_t ClosedOf(const std::vector<LoggedCall>& calls, const std::string& command)
{
    std::set<std::string> ofCommand;
    size_t closed = 0;
    for (const LoggedCall& c : calls) {
        if (c.call == "post" && c.Field("cmd") == command)
            ofCommand.insert(c.Field("msg"));
        else if (c.call == "RtouCloseMessage")
            closed += ofCommand.count(c.Field("msg"));
    }
    return closed;
}

TEST(StuckSenders, CostTheIdleMonitorNothingAndStopNoOne)
{
    const std::wstring name = UniqueName(L"qsmon-stuck");
    RecordedMonitor recorded(name);
    QsmonProcess& qsmon = recorded.Process();
    ASSERT_TRUE(Succeeded(qsmon.Start()));

    // One sender never reads; another reads only later. Each writes three
    // requests: the pipe takes the first answer, the second waits, the
    // third is held by the relay until the second has gone.
    constexpr int kRequests = 3;
    const std::string neverCommand = std::to_string(LMCMD_VIEWERCLOSED);
    const std::string laterCommand = std::to_string(LMCMD_GETCANCEL);
    RawPipe never(name);
    RawPipe later(name);
    ASSERT_TRUE(never.Connected() && later.Connected());
    const LMREQUEST neverRequest = MakeRequest(LMCMD_VIEWERCLOSED);
    const LMREQUEST laterRequest = MakeRequest(LMCMD_GETCANCEL);
    for (int i = 0; i < kRequests; ++i) {
        ASSERT_TRUE(never.Write(&neverRequest, sizeof neverRequest));
        ASSERT_TRUE(later.Write(&laterRequest, sizeof laterRequest));
    }
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::vector<LoggedCall> calls = recorded.Calls();
            return ClosedOf(calls, neverCommand) >= 2 && ClosedOf(calls, laterCommand) >= 2;
        },
        kWindowWaitMs))
        << "the monitor did not answer two requests of each sender";

    ContextSwitchCounter counter(qsmon.ProcessId(), Narrow(name));
    unsigned long long before = 0;
    unsigned long long after = 0;
    ASSERT_TRUE(Succeeded(counter.Read(&before)));
    Sleep(kQuietWhileMs);  // the while in which the switches are counted
    ASSERT_TRUE(Succeeded(counter.Read(&after)));
    ReportFigure("hostile.stuck_senders.switches_in_quiet_while", std::to_string(after - before));
    EXPECT_LT(after - before, kQuietSwitches) << "the idle monitor's threads switched " << (after - before)
                                               << " times in " << kQuietWhileMs
                                               << " ms while answers waited for their senders";

    const Reply other = qsmon.Send(MakeRequest(LMCMD_NOP));
    EXPECT_TRUE(other.Arrived() && other.Result() == 1) << "another sender: " << other.Describe();
    for (int i = 0; i < kRequests; ++i) {
        std::vector<uint8_t> answer;
        ASSERT_TRUE(later.Read(&answer, kShortWaitMs)) << "answer " << i << " to the sender that reads late";
        EXPECT_EQ(answer.size(), LM_RESPONSE_SIZE);
    }
    EXPECT_TRUE(Succeeded(qsmon.Shutdown())) << "with an answer still waiting for its sender";
}

}  // namespace
