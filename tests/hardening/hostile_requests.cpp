#include <gtest/gtest.h>

#include "hardening/hostile_requests.h"

#include <algorithm>
#include <cstring>

#include "tools/driver/operator_input.h"
#include "tools/driver/wait.h"
#include "tools/driver/window_info.h"
#include "tools/driver/window_search.h"

namespace qshard {

std::wstring FilledText(const std::wstring& prefix, size_t units)
{
    // The array ends in a zero unit, so the loop takes its index modulo the length less one; a
    // zero would otherwise land in the text.
    static const wchar_t kFiller[] = L"标签宽度确认 Label-0123456789 ";
    // A prefix longer than the field is cut here, and the loop then adds nothing.
    std::wstring text = prefix.substr(0, units);
    for (size_t i = 0; text.size() < units; ++i)
        text += kFiller[i % (ARRAYSIZE(kFiller) - 1)];
    return text;
}

LMREQUEST FilledRequest(int32_t code, uint8_t fill, const std::wstring& prefix)
{
    LMREQUEST request;
    std::memset(&request, fill, sizeof request);
    // Set after the memset, which would overwrite the code.
    request.nCommand = code;
    if (!prefix.empty())
        FillField(request.u.params.szTitle, prefix);
    return request;
}

std::vector<uint8_t> FrameOf(const LMREQUEST& request, size_t length)
{
    std::vector<uint8_t> frame(length, 0);
    std::memcpy(frame.data(), &request, std::min(length, sizeof request));
    return frame;
}

::testing::AssertionResult AnswerMessageBox(const qsui::QsmonProcess& qsmon, qsui::PendingReply& pending,
                                            const std::wstring& caption, int* pressed)
{
    using namespace qsui;
    *pressed = 0;
    const WindowMatch match = WindowMatch::Caption(qsmon.ProcessId(), caption);
    HWND box = nullptr;
    const bool either = WaitFor(
        [&] {
            const std::vector<HWND> found = FindWindows(match);
            box = found.empty() ? nullptr : found.front();
            return box || pending.IsDone();
        },
        kOperatorReplyMs);
    if (!either)
        return ::testing::AssertionFailure() << "neither a box nor the reply came";
    if (!box)
        return ::testing::AssertionSuccess();  // answered without a box
    WindowInfo settled;
    Outcome step = WaitForSettled(box, kWindowWaitMs, &settled);
    if (!step)
        return ::testing::AssertionFailure() << step.message;
    // The buttons that end a box, in the order a box lays them out.
    const int kEnding[] = {IDOK, IDYES, IDABORT, IDRETRY, IDCANCEL, IDNO, IDIGNORE, IDTRYAGAIN, IDCONTINUE};
    // The first match wins: a box with OK and Cancel gets IDOK, one with Yes and No gets IDYES.
    for (int id : kEnding) {
        const ControlInfo* button = settled.Control(id);
        if (button && button->visible && button->IsButtonClass()) {
            *pressed = id;
            break;
        }
    }
    step = *pressed ? ClickButton(box, *pressed) : PressEscape(box);
    if (!*pressed)
        *pressed = IDCANCEL;
    if (!step)
        return ::testing::AssertionFailure() << step.message << "\n" << settled.Describe();
    // The search goes by process and caption, so a box still closing could be found again by the
    // next call.
    step = WaitForGone(box, kWindowWaitMs);
    if (!step)
        return ::testing::AssertionFailure() << step.message;
    return ::testing::AssertionSuccess();
}

}  // namespace qshard
