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
    ASSERT_TRUE(Succeeded(ReadySharedHolder()));
    if (m_bStartMonitor) {
        ASSERT_TRUE(Succeeded(qsmon.Start()));
    }
    ASSERT_TRUE(Succeeded(holder.TakeForeground()));
}

}  // namespace qsui
