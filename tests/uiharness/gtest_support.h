// GoogleTest glue for the harness: outcomes as assertion results, and the
// fixture of operator-level tests (a foreground holder and a running
// monitor, both ended when the test ends).
#pragma once

#include <gtest/gtest.h>

#include "uiharness/foreground_holder.h"
#include "uiharness/outcome.h"
#include "uiharness/qsmon_process.h"

namespace qsui {

// ASSERT_TRUE(Succeeded(step)) prints the step's failure message.
inline ::testing::AssertionResult Succeeded(const Outcome& outcome)
{
    if (outcome)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << outcome.message;
}

// The reply came within timeoutMs and is well-formed; it is then in *reply.
inline ::testing::AssertionResult ReplyArrives(PendingReply& pending, DWORD timeoutMs, Reply* reply)
{
    if (!pending.Wait(timeoutMs, reply))
        return ::testing::AssertionFailure() << "no reply within " << timeoutMs << " ms";
    if (!reply->Arrived())
        return ::testing::AssertionFailure() << reply->Describe();
    return ::testing::AssertionSuccess();
}

class MonitorUiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Succeeded(holder.Start()));
        ASSERT_TRUE(Succeeded(qsmon.Start()));
        ASSERT_TRUE(Succeeded(holder.TakeForeground()));
    }

    // Declared in this order so that the monitor ends before the holder.
    ForegroundHolder holder;
    QsmonProcess qsmon;
};

}  // namespace qsui
