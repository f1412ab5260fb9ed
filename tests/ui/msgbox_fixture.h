// The fixture of the message-box tests: a monitor, a foreground holder,
// and the box shown for one request with its reply still to come.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <utility>

#include "uiharness/gtest_support.h"
#include "uiharness/monitor_ui_test.h"
#include "tools/driver/operator_action.h"
#include "tools/driver/requests.h"
#include "tools/driver/window_search.h"

namespace qsui {

inline const wchar_t kTitle[] = L"标签打印机 QS-1 状态";
inline const wchar_t kText[] = L"标签即将用完。\n请准备新的标签盒。";

// The box shown for one request, with the reply still to come.
class MessageBoxTest : public MonitorUiTest {
protected:
    explicit MessageBoxTest(MonitorUiOptions options = {}) : MonitorUiTest(std::move(options)) {}

    // Holder in front, sends the request and waits for its box, which must
    // take the foreground and stay on top.
    ::testing::AssertionResult Show(const LMREQUEST& request, const std::wstring& title)
    {
        if (!holder.HoldsForeground())
            return ::testing::AssertionFailure() << "the holder lost the foreground before the request";
        pending.emplace(qsmon.SendAsync(request));
        return WaitForBox(title, true);
    }

    // Waits for the box: by caption, or for an empty title any dialog of the
    // monitor. It must become visible and, when forced, topmost and the
    // foreground window; its settled state goes to info.
    ::testing::AssertionResult WaitForBox(const std::wstring& title, bool forced)
    {
        WindowMatch match = title.empty() ? WindowMatch::Dialog(qsmon.ProcessId())
                                          : WindowMatch::Caption(qsmon.ProcessId(), title);
        Outcome found = WaitForWindow(match, kWindowWaitMs, &box);
        if (!found)
            return Succeeded(found);
        if (forced) {
            Outcome shown = WaitForState(
                box, [](const WindowInfo& w) { return w.visible && w.foreground && w.topmost; },
                "the box to be visible, topmost and in the foreground", kWindowWaitMs);
            if (!shown)
                return Succeeded(shown);
        }
        return Succeeded(WaitForSettled(box, kWindowWaitMs, &info));
    }

    // The operator's action ends the box, and the request is then answered
    // with nResult 1 and the expected nAnswer.
    ::testing::AssertionResult AnswersWith(const OperatorAction& action, int expectedAnswer)
    {
        Outcome acted = Perform(box, action);
        if (!acted)
            return Succeeded(acted);
        Outcome gone = WaitForGone(box, kWindowWaitMs);
        if (!gone)
            return Succeeded(gone);
        Reply reply;
        ::testing::AssertionResult arrived = ReplyArrives(*pending, kOperatorReplyMs, &reply);
        if (!arrived)
            return arrived;
        if (reply.Result() != 1 || reply.Answer() != expectedAnswer)
            return ::testing::AssertionFailure() << reply.Describe() << ", expected nResult 1, nAnswer "
                                                 << expectedAnswer;
        return ::testing::AssertionSuccess();
    }

    // The ids of the buttons the box shows.
    std::set<int> ButtonIds() const
    {
        std::set<int> ids;
        for (const ControlInfo* c : info.ControlsOfClass(L"Button"))
            if (c->visible)
                ids.insert(c->id);
        return ids;
    }

    // Declared after the monitor: an unanswered request ends the monitor
    // before the monitor object goes.
    std::optional<PendingReply> pending;
    HWND box = nullptr;
    WindowInfo info;
};

}  // namespace qsui
