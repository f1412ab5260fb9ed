// The fixture of operator-level tests: another program in the foreground
// (the holder, shared by the cases of the test program) and a running
// monitor, one per case, started when the case starts and shut down when it
// ends.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tools/driver/child_process.h"
#include "tools/driver/foreground_holder.h"
#include "tools/driver/qsmon_process.h"

namespace qsui {

// What the cases of a fixture run against.
struct MonitorUiOptions {
    // The monitor: qsmon.exe next to the test program unless exePath names
    // another build of it, started with the environment given.
    QsmonProcess::Options monitor;
    // False: no monitor process is started, for cases that play the
    // monitor's part inside the test program, or that try the harness on
    // another program.
    bool startMonitor = true;

    // The monitor at exePath (empty: qsmon.exe) with these environment
    // variables set.
    static MonitorUiOptions Program(std::wstring exePath, EnvironmentOverrides environment = {});
    // The holder alone, with no monitor process.
    static MonitorUiOptions WithoutMonitor();
};

class MonitorUiTest : public ::testing::Test {
protected:
    explicit MonitorUiTest(MonitorUiOptions options = {});

    // Keeps the holder for the cases of the suite. A derived fixture with a
    // SetUpTestSuite of its own calls this one first; otherwise the holder
    // is ended before each of its cases and started anew.
    static void SetUpTestSuite();

    // Readies the holder (started anew when a case left it changed or
    // ended), starts the monitor, and gives the holder the foreground.
    void SetUp() override;

    // The holder the cases of this program share (uiharness/shared_holder.h).
    ForegroundHolder& holder;
    // A member of the base, so that the members of a derived fixture (a
    // request still waiting for its reply) go before the monitor does.
    QsmonProcess qsmon;

private:
    bool m_bStartMonitor;
};

}  // namespace qsui
