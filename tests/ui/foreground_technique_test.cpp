// Which way each window of the monitor takes the foreground, seen through
// the real program: the monitor's test build (tests/faults) records every
// window a foreground hook acted on with the technique it used. The message
// box of command 1 and the open tape-feed notice (feed, feed-and-cut,
// cleaning) take the foreground plainly; the box of command 26, the
// confirmations and the printing dialogs join the input of the foreground
// window's thread. Under Wine, which has no foreground lock, either way
// brings the window in front: the record is what tells command 26 from
// command 1.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "faults/hook_record.h"
#include "ui/monitor_windows.h"
#include "uiharness/gtest_support.h"
#include "uiharness/monitor_ui_test.h"
#include "tools/driver/paths.h"
#include "tools/driver/temp_files.h"
#include "tools/driver/wait.h"
#include "tools/driver/window_info.h"

namespace {

using namespace qsui;

// One line of the record: a window a hook acted on, and how.
struct HookAction {
    HWND hwnd;
    unsigned message;
    std::string technique;
};

std::ostream& operator<<(std::ostream& os, const HookAction& a)
{
    return os << DescribeHandle(a.hwnd) << " at message " << a.message << ": " << a.technique;
}

std::vector<HookAction> ReadHookRecord(const TempFile& record)
{
    std::vector<HookAction> actions;
    std::istringstream lines(record.Read());
    std::string hwnd;
    HookAction action{};
    while (lines >> hwnd >> action.message >> action.technique) {
        action.hwnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoull(hwnd.c_str(), nullptr, 16)));
        actions.push_back(action);
    }
    return actions;
}

// The record's file: named before the monitor that writes it starts, and
// removed once the monitor has ended.
struct HookRecordFile {
    TempFile record{L"qsmon-hooks"};
};

MonitorUiOptions RecordingBuild(const std::wstring& recordPath)
{
    return MonitorUiOptions::Program(ProgramPath(L"qsmon_faults.exe"), {{kHookRecordVariable, recordPath}});
}

class ForegroundTechnique : protected HookRecordFile,
                            public MonitorUiTest,
                            public ::testing::WithParamInterface<MonitorWindowCase> {
protected:
    ForegroundTechnique() : MonitorUiTest(RecordingBuild(record.Path())) {}

    // After the monitor: an unanswered request ends the monitor first.
    std::optional<PendingReply> pending;
};

}  // namespace

// With the holder of the foreground in front, the window is forced once,
// with the technique of its kind.
TEST_P(ForegroundTechnique, IsTheOneOfTheWindowsKind)
{
    const MonitorWindowCase& c = GetParam();
    HWND window = nullptr;
    ASSERT_TRUE(OpenMonitorWindow(qsmon, c, &pending, &window));
    // The hook writes its line once it has placed the window.
    EXPECT_TRUE(WaitFor([&] { return !ReadHookRecord(record).empty(); }, kWindowWaitMs)) << "no hook acted";
    ASSERT_TRUE(EndMonitorWindow(qsmon, c, *pending, window));

    const std::vector<HookAction> actions = ReadHookRecord(record);
    ASSERT_EQ(actions.size(), 1u) << ::testing::PrintToString(actions);
    EXPECT_EQ(actions[0].hwnd, window) << actions[0];
    EXPECT_EQ(actions[0].technique, c.technique) << actions[0];
}

INSTANTIATE_TEST_SUITE_P(Windows, ForegroundTechnique, ::testing::ValuesIn(kMonitorWindows),
                         [](const ::testing::TestParamInfo<MonitorWindowCase>& info) {
                             return std::string(info.param.name);
                         });
