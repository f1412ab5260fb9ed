// The frame of the viewer bridge tests: the stand-in viewer installed, a
// QSMON process of the test's own, a fresh folder for INI files and logs,
// and every viewer the test started ended again afterwards.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "monitor_session.h"
#include "standin_viewer.h"
#include "tools/viewer/viewer_control.h"
#include "viewer_install.h"
#include "viewer_test_lock.h"
#include "viewer_workspace.h"

// Puts the stand-in viewer in place or takes it away (place: one of the
// functions of viewer_install.h) within a test: the case is skipped, with
// the reason, when that cannot be done on this machine, and fails when it
// went wrong.
#define QS_PLACE_VIEWER(place)                                   \
    do {                                                         \
        std::wstring why_;                                       \
        const ViewerPlacement placed_ = place(&why_);            \
        if (placed_ == ViewerPlacement::NotHere)                 \
            GTEST_SKIP() << Utf8(why_);                          \
        ASSERT_EQ(placed_, ViewerPlacement::Done) << Utf8(why_); \
    } while (false)

class ViewerBridgeTest : public ::testing::Test {
protected:
    // The time limit of every wait for the viewer or QSMON.
    static constexpr DWORD kWaitMs = 10000;

    void SetUp() override;
    void TearDown() override;

    // Sends command 17 with requestPath and, when it is answered 1, waits for
    // the viewer that keeps logPath. Null, with the failure recorded, when
    // either does not happen.
    CStandInViewer* StartViewer(const std::wstring& requestPath, const std::wstring& logPath);
    // The same with a fresh INI file named viewer.ini in the workspace.
    CStandInViewer* OpenViewer(const ViewerScriptSpec& spec = ViewerScriptSpec());
    // A viewer that has handed over its window by a synchronous send.
    CStandInViewer* OpenViewerWithWindow(const ViewerScriptSpec& spec = ViewerScriptSpec());

    CViewerTestLock m_lock;
    CViewerWorkspace m_workspace;
    CMonitorSession m_monitor;
    std::vector<std::unique_ptr<CStandInViewer>> m_viewers;
};

// gtest's view of an answer, for readable failures.
::testing::AssertionResult Answered(const MonitorAnswer& answer, int32_t nResult);
::testing::AssertionResult Answered(const MonitorAnswer& answer, int32_t nResult, int32_t nStatus);
