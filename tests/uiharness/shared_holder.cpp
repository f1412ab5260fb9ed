#include "uiharness/shared_holder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tools/driver/text.h"
#include "tools/driver/window_info.h"
#include "tools/driver/window_search.h"

namespace qsui {

namespace {

// Where the holder's window stood once it had started.
RECT g_startRect = {};

// The test suite that runs now uses the holder.
bool g_bSuiteUsesHolder = false;

// What a case changed of the running holder that a fresh one would not
// show; empty when nothing.
std::string Leftovers(const ForegroundHolder& holder)
{
    const HWND hwnd = holder.Window();
    if (!hwnd || !::IsWindow(hwnd))
        return "its window is gone";
    std::string found;
    auto note = [&found](const std::string& what) { found += (found.empty() ? "" : "; ") + what; };
    if (!::IsWindowVisible(hwnd))
        note("its window is hidden");
    if (::IsIconic(hwnd))
        note("its window is minimised");
    if (!::IsWindowEnabled(hwnd))
        note("its window is disabled");
    if (::GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST)
        note("its window is topmost");
    RECT rect;
    if (!::GetWindowRect(hwnd, &rect) || !::EqualRect(&rect, &g_startRect))
        note("its window was moved or resized");
    for (HWND window : TopLevelWindows(0)) {
        if (::GetWindow(window, GW_OWNER) == hwnd)
            note("it owns " + DescribeHandle(window));
    }
    return found;
}

// Ends the holder before a case of a suite that does not use it, and after
// the program's last case: it must not outlive the test program. A suite
// says that it uses the holder in its SetUpTestSuite, which runs after
// OnTestSuiteStart and before the suite's first OnTestStart.
class SharedHolderListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestSuiteStart(const ::testing::TestSuite&) override { g_bSuiteUsesHolder = false; }
    void OnTestStart(const ::testing::TestInfo&) override
    {
        if (!g_bSuiteUsesHolder)
            SharedHolder().End();
    }
    void OnEnvironmentsTearDownStart(const ::testing::UnitTest&) override { SharedHolder().End(); }
};

bool ListenToTheRun()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new SharedHolderListener);
    return true;
}

[[maybe_unused]] const bool g_bListening = ListenToTheRun();

}  // namespace

ForegroundHolder& SharedHolder()
{
    static ForegroundHolder holder;
    return holder;
}

void UseSharedHolderInThisSuite()
{
    g_bSuiteUsesHolder = true;
}

Outcome ReadySharedHolder()
{
    ForegroundHolder& holder = SharedHolder();
    if (holder.IsRunning()) {
        const std::string leftovers = Leftovers(holder);
        if (leftovers.empty())
            return Outcome::Success();
        std::printf("[ holder   ] started anew: %s\n", leftovers.c_str());
        holder.End();
    }
    Outcome started = holder.Start();
    if (started && !::GetWindowRect(holder.Window(), &g_startRect))
        return Outcome::Failure("the holder's window rectangle: " + LastErrorText());
    return started;
}

}  // namespace qsui
