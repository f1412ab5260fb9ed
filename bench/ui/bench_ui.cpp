// How long the operator waits for a message box: the time from sending a
// command 1 (or 26) request to its box being visible and in the foreground,
// taken from another program that held it. Prints the median, the 90th
// percentile and the extremes over N runs of each command; no assertions.
//
//   bench_ui [runs]      (default 30)
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/ui/foreground_holder.h"
#include "support/ui/operator_input.h"
#include "support/ui/qsmon_process.h"
#include "support/ui/requests.h"
#include "support/ui/window_search.h"

namespace {

using namespace qsui;
using Clock = std::chrono::steady_clock;

// Nearest-rank percentile of sorted values.
double Percentile(const std::vector<double>& sorted, double p)
{
    size_t rank = static_cast<size_t>(p / 100.0 * static_cast<double>(sorted.size()) + 0.999999);
    rank = std::min(std::max<size_t>(rank, 1), sorted.size());
    return sorted[rank - 1];
}

struct Timing {
    double created;     // the box window exists
    double foreground;  // it is visible and in the foreground
};

// One request: holder in front, send, poll (1 ms) until the box is visible
// and in the foreground, then press OK and collect the reply. Returns the
// milliseconds from sending, or nothing when a step failed.
std::optional<Timing> TimeOneBox(QsmonProcess& qsmon, ForegroundHolder& holder, int32_t command, int run)
{
    Outcome held = holder.TakeForeground();
    if (!held) {
        std::fprintf(stderr, "run %d: %s\n", run, held.message.c_str());
        return std::nullopt;
    }
    const std::wstring title = L"bench " + std::to_wstring(command) + L"-" + std::to_wstring(run);
    const WindowMatch match = WindowMatch::Caption(qsmon.ProcessId(), title);
    const LMREQUEST request = MakeMessageBoxRequest(command, title, L"标签即将用完。", MB_OK);

    const auto start = Clock::now();
    PendingReply pending = qsmon.SendAsync(request, kOperatorReplyMs);
    HWND box = nullptr;
    auto created = start;
    bool shown = WaitFor(
        [&]() {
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
        std::fprintf(stderr, "run %d: the box did not come to the foreground\n%s\n", run,
                     DescribeTopLevelWindows(qsmon.ProcessId()).c_str());
        return std::nullopt;
    }

    Reply reply;
    Outcome settled = WaitForSettled(box, kWindowWaitMs, nullptr);
    Outcome pressed = settled ? ClickButton(box, IDOK) : settled;
    if (!pressed || !pending.Wait(kOperatorReplyMs, &reply) || reply.Answer() != IDOK) {
        std::fprintf(stderr, "run %d: the box was not answered: %s %s\n", run, pressed.message.c_str(),
                     reply.Describe().c_str());
        return std::nullopt;
    }
    WaitForGone(box, kWindowWaitMs);
    return Timing{std::chrono::duration<double, std::milli>(created - start).count(),
                  std::chrono::duration<double, std::milli>(end - start).count()};
}

void Report(const char* what, std::vector<double> ms, int failed)
{
    if (ms.empty()) {
        std::printf("%-42s no successful run (%d failed)\n", what, failed);
        return;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-42s runs %3zu  median %7.2f ms  p90 %7.2f ms  min %7.2f ms  max %7.2f ms", what, ms.size(),
                Percentile(ms, 50), Percentile(ms, 90), ms.front(), ms.back());
    if (failed)
        std::printf("  (%d failed)", failed);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv)
{
    int runs = argc > 1 ? std::atoi(argv[1]) : 30;
    if (runs <= 0)
        runs = 30;

    ForegroundHolder holder;
    Outcome started = holder.Start();
    if (!started) {
        std::fprintf(stderr, "%s\n", started.message.c_str());
        return 1;
    }
    QsmonProcess qsmon;
    started = qsmon.Start();
    if (!started) {
        std::fprintf(stderr, "%s\n", started.message.c_str());
        return 1;
    }

    // The floor: one request round trip that shows nothing.
    std::vector<double> nop;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        Reply reply = qsmon.Send(MakeRequest(LMCMD_NOP));
        if (reply.Arrived())
            nop.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }

    std::printf("request sent -> box visible and in the foreground (holder had it), %d runs each\n", runs);
    Report("command 8 round trip (floor)", nop, runs - static_cast<int>(nop.size()));
    for (int32_t command : {LMCMD_MSGBOX, LMCMD_MSGBOXFOREGROUND}) {
        std::vector<double> created;
        std::vector<double> foreground;
        int failed = 0;
        for (int i = 0; i < runs; ++i) {
            std::optional<Timing> t = TimeOneBox(qsmon, holder, command, i);
            if (t) {
                created.push_back(t->created);
                foreground.push_back(t->foreground);
            } else {
                ++failed;
            }
        }
        const bool plain = command == LMCMD_MSGBOX;
        Report(plain ? "command 1: box window exists" : "command 26: box window exists", created, failed);
        Report(plain ? "command 1: visible, foreground (plain)" : "command 26: visible, foreground (attach)",
               foreground, failed);
    }
    return 0;
}
