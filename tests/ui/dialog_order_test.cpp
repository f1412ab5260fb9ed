// Dialogs in the orders an operator meets them, with another program in the
// foreground before each one: every dialog that is forced must come up in
// front and on top, also when an earlier dialog's thread is still ending as
// it starts. The print path's own order (printing, the feed-and-cut notice
// opened and closed, a message box, the resume question) is the first row:
// the resume question closes the printing dialog, whose thread may end just
// after the resume dialog's thread has started.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "resources/resource.h"
#include "uiharness/gtest_support.h"
#include "uiharness/monitor_ui_test.h"
#include "tools/driver/operator_input.h"
#include "tools/driver/requests.h"
#include "tools/driver/text.h"
#include "tools/driver/window_search.h"

namespace {

using namespace qsui;

enum class Act {
    Open,    // a notice: answered at once, its window stays up
    Close,   // closes a notice: answered at once, its window goes
    Answer,  // a dialog the operator answers; the reply comes then
};

// Whether the hook brings the step's window in front. The message box shown
// while the feed notice is open is the one that is not forced: it runs on
// the request window's thread, owned by the notice.
enum class Front { Forced, NotForced };

struct Step {
    Act act;
    LMREQUEST request;
    std::wstring caption;  // the window the step opens, closes or answers
    Front front = Front::Forced;
    int button = IDOK;     // Answer: the button the operator presses
    int answer = IDOK;     // Answer: the nAnswer it gives
};

struct OrderCase {
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const OrderCase& c, std::ostream* os)
{
    *os << c.name;
}

const wchar_t kPrinting[] = L"打印标签";
const wchar_t kFeedCut[] = L"送带和裁切";
const wchar_t kFeed[] = L"送带";
const wchar_t kCleaning[] = L"清洁";
const wchar_t kStopped[] = L"打印已停止";
const wchar_t kResume[] = L"恢复打印";
const wchar_t kTape[] = L"确认标签带宽度";
const wchar_t kBoxText[] = L"打印已在第 3 张停止。";

Step OpenStep(const LMREQUEST& request, const wchar_t* caption)
{
    return {Act::Open, request, caption};
}

Step CloseStep(const LMREQUEST& request, const wchar_t* caption)
{
    return {Act::Close, request, caption};
}

Step AnswerStep(const LMREQUEST& request, const wchar_t* caption, int button, int answer,
                Front front = Front::Forced)
{
    return {Act::Answer, request, caption, front, button, answer};
}

std::vector<OrderCase> OrderCases()
{
    const LMREQUEST printing = MakeTitledRequest(LMCMD_PRINTING, kPrinting, 0, 1);
    const LMREQUEST box = MakeMessageBoxRequest(LMCMD_MSGBOX, kStopped, kBoxText, MB_OK | MB_ICONINFORMATION);
    const LMREQUEST resume = MakeTitledRequest(LMCMD_REPRINTCONFIRM, kResume, 3);
    return {
        {"PrintingFeedCutBoxResume",
         {OpenStep(printing, kPrinting),
          OpenStep(MakeTitledRequest(LMCMD_FEEDNOTICE, kFeedCut, 1, 0), kFeedCut),
          CloseStep(MakeTitledRequest(LMCMD_FEEDNOTICE, kFeedCut, 1, 1), kFeedCut),
          AnswerStep(box, kStopped, IDOK, IDOK),
          AnswerStep(resume, kResume, IDCANCEL, 2)}},
        {"PrintingResume", {OpenStep(printing, kPrinting), AnswerStep(resume, kResume, IDC_RESUME, 1)}},
        {"PrintingExCleaningTapeCheckRemain",
         {OpenStep(MakeTitledRequest(LMCMD_PRINTINGEX, kPrinting, 0, 3), kPrinting),
          OpenStep(MakeTitledRequest(LMCMD_CLEANINGNOTICE, kCleaning, 0, 0), kCleaning),
          CloseStep(MakeTitledRequest(LMCMD_CLEANINGNOTICE, kCleaning, 0, 1), kCleaning),
          AnswerStep(MakeTitledRequest(LMCMD_TAPECHECKREMAIN, kTape, 263, 261, 1), kTape, IDOK, IDOK)}},
        {"FeedOpenBoxCloseBoxForeground",
         {OpenStep(MakeTitledRequest(LMCMD_FEEDNOTICE, kFeed, 0, 0), kFeed),
          AnswerStep(box, kStopped, IDOK, IDOK, Front::NotForced),
          CloseStep(MakeTitledRequest(LMCMD_FEEDNOTICE, kFeed, 0, 1), kFeed),
          AnswerStep(MakeMessageBoxRequest(LMCMD_MSGBOXFOREGROUND, kStopped, kBoxText, MB_OKCANCEL), kStopped,
                     IDCANCEL, IDCANCEL)}},
        {"PrintingFeedTapeCheck",
         {OpenStep(printing, kPrinting), OpenStep(MakeTitledRequest(LMCMD_FEEDNOTICE, kFeed, 0, 0), kFeed),
          CloseStep(MakeTitledRequest(LMCMD_FEEDNOTICE, kFeed, 0, 1), kFeed),
          AnswerStep(MakeTitledRequest(LMCMD_TAPECHECK, kTape, 263, 261), kTape, IDCANCEL, IDCANCEL)}},
    };
}

class DialogOrder : public MonitorUiTest, public ::testing::WithParamInterface<OrderCase> {
protected:
    // The window of a step that opens one: found by its caption and, when
    // forced, in the foreground and topmost, settled either way.
    ::testing::AssertionResult WaitShown(const Step& step, HWND* window)
    {
        const Outcome found = WaitForWindow(WindowMatch::Caption(qsmon.ProcessId(), step.caption), kWindowWaitMs,
                                            window);
        if (!found)
            return Succeeded(found);
        if (step.front == Front::Forced) {
            const Outcome front = WaitForState(
                *window, [](const WindowInfo& w) { return w.visible && w.foreground && w.topmost; },
                "it to be visible, in the foreground and topmost", kWindowWaitMs);
            if (!front)
                return Succeeded(front);
        }
        return Succeeded(WaitForSettled(*window, kWindowWaitMs, nullptr));
    }

    ::testing::AssertionResult Take(const Step& step)
    {
        // Another program has the foreground before each dialog comes.
        if (step.act != Act::Close && step.front == Front::Forced) {
            const Outcome taken = holder.TakeForeground();
            if (!taken)
                return ::testing::AssertionFailure() << "the holder could not take the foreground: " << taken.message;
        }
        HWND window = nullptr;
        switch (step.act) {
        case Act::Open: {
            const Reply reply = qsmon.Send(step.request);
            if (!reply.Arrived() || reply.Result() != 1)
                return ::testing::AssertionFailure() << "answered with " << reply.Describe();
            return WaitShown(step, &window);
        }
        case Act::Close: {
            const std::vector<HWND> open = FindWindows(WindowMatch::Caption(qsmon.ProcessId(), step.caption));
            const Reply reply = qsmon.Send(step.request);
            if (!reply.Arrived() || reply.Result() != 1)
                return ::testing::AssertionFailure() << "answered with " << reply.Describe();
            for (HWND hwnd : open) {
                const Outcome gone = WaitForGone(hwnd, kWindowWaitMs);
                if (!gone)
                    return Succeeded(gone);
            }
            return ::testing::AssertionSuccess();
        }
        case Act::Answer: {
            pending.emplace(qsmon.SendAsync(step.request));
            ::testing::AssertionResult shown = WaitShown(step, &window);
            if (!shown)
                return shown;
            const Outcome clicked = ClickButton(window, step.button);
            if (!clicked)
                return Succeeded(clicked);
            Reply reply;
            ::testing::AssertionResult arrived = ReplyArrives(*pending, kOperatorReplyMs, &reply);
            if (!arrived)
                return arrived;
            if (reply.Result() != 1 || reply.Answer() != step.answer)
                return ::testing::AssertionFailure()
                       << "answered with " << reply.Describe() << ", expected nResult 1, nAnswer " << step.answer;
            return Succeeded(WaitForGone(window, kWindowWaitMs));
        }
        }
        return ::testing::AssertionFailure() << "unknown step";
    }

    // After the monitor: an unanswered request ends the monitor first.
    std::optional<PendingReply> pending;
};

const char* ActName(Act act)
{
    switch (act) {
    case Act::Open: return "opening";
    case Act::Close: return "closing";
    case Act::Answer: return "answering";
    }
    return "?";
}

}  // namespace

TEST_P(DialogOrder, EachForcedDialogComesUpInFront)
{
    const OrderCase& c = GetParam();
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        ASSERT_TRUE(Take(step)) << "step " << i + 1 << ", " << ActName(step.act) << " \xE3\x80\x8C"
                                << Narrow(step.caption) << "\xE3\x80\x8D (command " << step.request.nCommand
                                << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, DialogOrder, ::testing::ValuesIn(OrderCases()),
                         [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });
