#include "ui/monitor_windows.h"

#include "uiharness/gtest_support.h"
#include "tools/driver/operator_input.h"
#include "tools/driver/window_search.h"

namespace qsui {

::testing::AssertionResult OpenMonitorWindow(QsmonProcess& qsmon, const MonitorWindowCase& c,
                                             std::optional<PendingReply>* pending, HWND* window)
{
    // Sent without waiting, since a window ended by Cancel is answered only afterwards and a
    // blocking send would hold up the search below.
    pending->emplace(qsmon.SendAsync(c.open));
    const Outcome found = WaitForWindow(WindowMatch::Caption(qsmon.ProcessId(), c.title), kWindowWaitMs, window);
    if (!found)
        return Succeeded(found);
    return Succeeded(WaitForState(
        *window, [](const WindowInfo& w) { return w.visible && w.topmost; }, "the window to be visible and topmost",
        kWindowWaitMs));
}

::testing::AssertionResult EndMonitorWindow(const QsmonProcess& qsmon, const MonitorWindowCase& c,
                                            PendingReply& pending, HWND window)
{
    Reply reply;
    // Command 0 marks an operator-ended case: TapeCheck gets a Cancel click, while Printing is
    // sent LMCMD_DAKOKUPRINT.
    if (c.close.nCommand == 0) {
        const Outcome clicked = ClickButton(window, IDCANCEL);
        if (!clicked)
            return Succeeded(clicked);
        const ::testing::AssertionResult arrived = ReplyArrives(pending, kOperatorReplyMs, &reply);
        if (!arrived)
            return arrived;
    } else {
        // This reply is due while the window is still up, so it is collected before the close
        // request goes out.
        const ::testing::AssertionResult arrived = ReplyArrives(pending, kWindowWaitMs, &reply);
        if (!arrived)
            return arrived;
        const Reply closed = qsmon.Send(c.close);
        if (!closed.Arrived() || closed.Result() != 1)
            return ::testing::AssertionFailure() << "the close was answered with " << closed.Describe();
    }
    if (reply.Result() != 1)
        return ::testing::AssertionFailure() << "the request was answered with " << reply.Describe();
    return Succeeded(WaitForGone(window, kWindowWaitMs));
}

}  // namespace qsui
