#include "uiharness/monitor_ui_test.h"

#include <utility>

#include "uiharness/gtest_support.h"
#include "uiharness/shared_holder.h"

namespace qsui {

MonitorUiOptions MonitorUiOptions::Program(std::wstring exePath, EnvironmentOverrides environment)
{
    MonitorUiOptions options;
    options.monitor.exePath = std::move(exePath);
    options.monitor.environment = std::move(environment);
    return options;
}

MonitorUiOptions MonitorUiOptions::WithoutMonitor()
{
    MonitorUiOptions options;
    options.startMonitor = false;
    return options;
}

MonitorUiTest::MonitorUiTest(MonitorUiOptions options)
    : holder(SharedHolder()), qsmon(std::move(options.monitor)), m_bStartMonitor(options.startMonitor)
{
}

void MonitorUiTest::SetUpTestSuite()
{
    UseSharedHolderInThisSuite();
}

void MonitorUiTest::SetUp()
{
    // The holder settles in the foreground before the monitor starts and
    // again after, as a newly started holder did (its start ends by taking
    // the foreground): a focus change that Wine hands over late has two
    // chances to show before the case begins.
    ASSERT_TRUE(Succeeded(ReadySharedHolder()));
    ASSERT_TRUE(Succeeded(holder.TakeForeground()));
    if (m_bStartMonitor) {
        ASSERT_TRUE(Succeeded(qsmon.Start()));
    }
    ASSERT_TRUE(Succeeded(holder.TakeForeground()));
}

}  // namespace qsui
