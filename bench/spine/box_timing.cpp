#include "bench/spine/box_timing.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/driver/operator_input.h"
#include "tools/driver/requests.h"
#include "tools/driver/window_search.h"

namespace bench {

using namespace qsui;
using Clock = std::chrono::steady_clock;

std::optional<BoxTiming> TimeOneBox(QsmonProcess& server, ForegroundHolder& holder, int32_t command, int run)
{
    Outcome held = holder.TakeForeground();
    if (!held) {
        std::fprintf(stderr, "box run %d: %s\n", run, held.message.c_str());
        return std::nullopt;
    }
    // Command and run go into the caption, so command 26, run 3 looks for "bench 26-3" and does
    // not match the box of another run.
    const std::wstring title = L"bench " + std::to_wstring(command) + L"-" + std::to_wstring(run);
    const WindowMatch match = WindowMatch::Caption(server.ProcessId(), title);
    const LMREQUEST request = MakeMessageBoxRequest(command, title, L"标签即将用完。", MB_OK);

    const auto start = Clock::now();
    PendingReply pending = server.SendAsync(request, kOperatorReplyMs);
    HWND box = nullptr;
    auto created = start;
    const bool shown = WaitFor(
        [&]() {
            // The handle is kept once found, so created is stamped on that poll alone; later polls
            // check only visibility and foreground.
            if (!box) {
                std::vector<HWND> found = FindWindows(match);
                if (found.empty())
                    return false;
                box = found.front();
                created = Clock::now();
            }
            return ::IsWindowVisible(box) && ::GetForegroundWindow() == box;
        },
        kWindowWaitMs, 1);
    const auto end = Clock::now();
    if (!shown) {
        std::fprintf(stderr, "box run %d: the box did not come to the foreground\n%s\n", run,
                     DescribeTopLevelWindows(server.ProcessId()).c_str());
        return std::nullopt;
    }

    Reply reply;
    Outcome settled = WaitForSettled(box, kWindowWaitMs, nullptr);
    // A failed settle is carried on as pressed, so no click is tried and its message is the one
    // printed below.
    Outcome pressed = settled ? ClickButton(box, IDOK) : settled;
    if (!pressed || !pending.Wait(kOperatorReplyMs, &reply) || reply.Answer() != IDOK) {
        std::fprintf(stderr, "box run %d: the box was not answered: %s %s\n", run, pressed.message.c_str(),
                     reply.Describe().c_str());
        return std::nullopt;
    }
    WaitForGone(box, kWindowWaitMs);
    return BoxTiming{std::chrono::duration<double, std::milli>(created - start).count(),
                     std::chrono::duration<double, std::milli>(end - start).count()};
}

}  // namespace bench
