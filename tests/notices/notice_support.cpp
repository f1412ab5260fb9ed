#include "notices/notice_support.h"

#include <chrono>
#include <cstdio>
#include <cwchar>
#include <utility>

#include "protocol/lmfields.h"

#include "tools/driver/paths.h"
#include "tools/driver/requests.h"
#include "tools/driver/text.h"
#include "tools/driver/wait.h"
#include "tools/driver/window_search.h"

namespace qsnotice {

using namespace qsui;

// The header's extern declarations give these const arrays external linkage; without them the test
// files could not link to them.
const wchar_t kFeedText[] = L"正在传送标签带。";
const wchar_t kFeedCutText[] = L"正在传送和裁切标签带。";
const wchar_t kCleaningText[] = L"进行清洁中";
const wchar_t kPrintingText[] = L"正在打印";

NoticeTest::NoticeTest(const wchar_t* exeName, EnvironmentOverrides environment)
    : MonitorUiTest(MonitorUiOptions::Program(ProgramPath(exeName), std::move(environment)))
{
}

std::wstring CopiesLine(int value)
{
    wchar_t text[64];
    // The 4 is a minimum width: 7 is padded to "   7", while 70000 keeps all five digits.
    swprintf(text, 64, L"打印张数(%4d)", value);
    return text;
}

::testing::AssertionResult Answered(const QsmonProcess& qsmon, const LMREQUEST& request, Reply* reply,
                                    DWORD timeoutMs)
{
    Reply r = qsmon.Send(request, timeoutMs);
    // Copied before the checks, so the caller can look at the reply even when this returns a
    // failure.
    if (reply)
        *reply = r;
    if (!r.Arrived())
        return ::testing::AssertionFailure() << "command " << request.nCommand << ": " << r.Describe();
    if (r.Result() != 1)
        return ::testing::AssertionFailure() << "command " << request.nCommand << " answered nResult "
                                             << r.Result();
    return ::testing::AssertionSuccess();
}

void ShutDownAndExpectExit(const QsmonProcess& qsmon, const std::function<void()>& atAnswer, DWORD answerMs)
{
    ASSERT_TRUE(Answered(qsmon, MakeRequest(LMCMD_SHUTDOWN), nullptr, answerMs));
    // Taken before atAnswer runs, so the printed figure includes its time: 30 ms in atAnswer and
    // 20 ms more until the exit print about 50.
    const auto answered = std::chrono::steady_clock::now();
    if (atAnswer)
        atAnswer();
    DWORD exitCode = 0;
    ASSERT_TRUE(qsmon.Process().WaitExit(kWindowWaitMs, &exitCode))
        << "the monitor still runs " << kWindowWaitMs << " ms after answering command 255\n"
        << DescribeTopLevelWindows(qsmon.ProcessId());
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - answered);
    std::printf("[ figure   ] process ended %lld ms after the answer to command 255\n",
                static_cast<long long>(ms.count()));
}

LMREQUEST OpenFeedNotice(int32_t command, const std::wstring& title, int32_t kind)
{
    // The last argument separates open from close: 0 here, 1 in CloseFeedNotice.
    return MakeTitledRequest(command, title, kind, 0);
}

LMREQUEST CloseFeedNotice(int32_t command, const std::wstring& title)
{
    return MakeTitledRequest(command, title, 0, 1);
}

LMREQUEST OpenPrinting(int32_t command, const std::wstring& title, int32_t copies)
{
    // The copies travel in the argument that feed commands use to close, so 1 here means one copy.
    return MakeTitledRequest(command, title, 0, copies);
}

::testing::AssertionResult NoticeShown(const QsmonProcess& qsmon, const std::wstring& title, HWND* found,
                                       DWORD timeoutMs)
{
    Outcome shown = WaitForWindow(WindowMatch::Caption(qsmon.ProcessId(), title), timeoutMs, found);
    if (!shown)
        return ::testing::AssertionFailure() << shown.message;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Opens(const QsmonProcess& qsmon, const LMREQUEST& request, HWND* found)
{
    ::testing::AssertionResult answered = Answered(qsmon, request);
    if (!answered)
        return answered;
    // The title is read back from the request, so the wait looks for the caption that was really
    // sent.
    return NoticeShown(qsmon, FromU16(ReadField(request.u.params.szTitle)), found);
}

::testing::AssertionResult NoNoticeShown(const QsmonProcess& qsmon, const std::wstring& title, DWORD timeoutMs)
{
    const WindowMatch match = WindowMatch::Caption(qsmon.ProcessId(), title);
    // The first empty search ends the wait, so call this after the closing command has been
    // answered.
    if (WaitFor([&]() { return FindWindows(match).empty(); }, timeoutMs))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "still shown after " << timeoutMs << " ms: " << match.Describe()
                                         << "\n" << DescribeTopLevelWindows(qsmon.ProcessId());
}

std::wstring ControlText(HWND dialog, int id)
{
    WindowInfo w = InspectWindow(dialog, true);
    const ControlInfo* control = w.Control(id);
    return control ? control->text : L"<no control " + std::to_wstring(id) + L">";
}

Outcome WaitForDialogState(HWND dialog, const std::function<bool(const WindowInfo&)>& pred,
                           const std::string& expected, DWORD timeoutMs)
{
    // Kept outside the lambda so that a timeout can describe the final reading.
    WindowInfo last;
    if (WaitFor(
            [&]() {
                last = InspectWindow(dialog, true);
                // Exists comes first because a negated test such as !ButtonEnabled would also hold
                // for a window that is gone.
                return last.Exists() && pred(last);
            },
            timeoutMs))
        return Outcome::Success();
    return Outcome::Failure("expected " + expected + " within " + std::to_string(timeoutMs) +
                            " ms; last seen: " + last.Describe());
}

bool ButtonEnabled(const WindowInfo& w, int id)
{
    const ControlInfo* button = w.Control(id);
    // A missing button counts as not enabled.
    return button && button->enabled;
}

HWND FocusOf(HWND dialog)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    // GetFocus sees only the calling thread's queue; this call reads the focus of another
    // process's thread. Null means failure or no focus.
    if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(dialog, nullptr), &info))
        return nullptr;
    return info.hwndFocus;
}

Outcome DrainPostedMessages(HWND dialog, int rounds)
{
    DWORD_PTR original = 0;
    if (!::SendMessageTimeoutW(dialog, DM_GETDEFID, 0, 0, SMTO_ABORTIFHUNG, kShortWaitMs, &original))
        return Outcome::Failure("the dialog does not answer DM_GETDEFID: " + DescribeHandle(dialog));
    const WORD originalId = HIWORD(original) == DC_HASDEFID ? LOWORD(original) : 0;
    for (int round = 0; round < rounds; ++round) {
        // A new marker each round (0x7F00, 0x7F01, ...) keeps the previous round's value from
        // passing as this one's.
        const WORD marker = static_cast<WORD>(0x7F00 + round);
        // Posted, not sent: a sent message would overtake the queue, while a posted one is taken
        // after those posted earlier.
        if (!::PostMessageW(dialog, DM_SETDEFID, marker, 0))
            return Outcome::Failure("could not post the marker to " + DescribeHandle(dialog));
        bool taken = WaitFor(
            [&]() {
                DWORD_PTR current = 0;
                return ::SendMessageTimeoutW(dialog, DM_GETDEFID, 0, 0, SMTO_ABORTIFHUNG, kShortWaitMs, &current) &&
                       current == static_cast<DWORD_PTR>(MAKELONG(marker, DC_HASDEFID));
            },
            kWindowWaitMs, 2);
        if (!taken)
            return Outcome::Failure("the dialog did not take its posted messages (round " + std::to_string(round) +
                                    "): " + DescribeHandle(dialog));
    }
    ::PostMessageW(dialog, DM_SETDEFID, originalId, 0);
    return Outcome::Success();
}

int32_t CancelRequested(const QsmonProcess& qsmon)
{
    Reply reply = qsmon.Send(MakeRequest(LMCMD_GETCANCEL));
    // -1 differs from both flag values, so a failed request cannot pass as a clear flag.
    if (!reply.Arrived() || reply.Result() != 1)
        return -1;
    return reply.response.u.status.nStatus;
}

}  // namespace qsnotice
