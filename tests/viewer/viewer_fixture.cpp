#include "viewer_fixture.h"

void ViewerBridgeTest::SetUp()
{
    ASSERT_TRUE(m_lock.Acquire(120000)) << "another viewer test held the lock too long";
    QS_PLACE_VIEWER(InstallViewerProgram);
    std::wstring error;
    ASSERT_TRUE(m_monitor.Start(&error)) << Utf8(error);
}

void ViewerBridgeTest::TearDown()
{
    // The viewers the test knows end themselves; any other one is a viewer
    // that never showed its log, and a failure.
    m_viewers.clear();
    // TearDown runs even after a failed SetUp, when the monitor may have no process.
    if (m_monitor.ProcessId() != 0) {
        EXPECT_EQ(0, EndViewersStartedBy(m_monitor.ProcessId())) << "viewers were left running";
    }
}

CStandInViewer* ViewerBridgeTest::StartViewer(const std::wstring& requestPath, const std::wstring& logPath)
{
    MonitorAnswer answer = m_monitor.ViewerOpen(requestPath);
    EXPECT_TRUE(Answered(answer, 1)) << "command 17 with " << Utf8(requestPath);
    // EXPECT_TRUE only records the failure, so the function has to leave by itself.
    if (answer.nResult != 1)
        return nullptr;
    m_viewers.push_back(std::make_unique<CStandInViewer>(logPath));
    // The vector owns the viewer; the pointer stays valid when the vector grows, and ends with
    // TearDown.
    CStandInViewer* viewer = m_viewers.back().get();
    if (!viewer->WaitUntilReady(kWaitMs)) {
        ADD_FAILURE() << "the viewer started for " << Utf8(requestPath) << " did not log its window";
        return nullptr;
    }
    return viewer;
}

CStandInViewer* ViewerBridgeTest::OpenViewer(const ViewerScriptSpec& spec)
{
    std::wstring logPath;
    std::wstring iniPath = m_workspace.WriteIni(L"", L"viewer.ini", spec, &logPath);
    return StartViewer(iniPath, logPath);
}

CStandInViewer* ViewerBridgeTest::OpenViewerWithWindow(const ViewerScriptSpec& spec)
{
    CStandInViewer* viewer = OpenViewer(spec);
    if (viewer && !viewer->Control(QSV_HANDOVER, QSV_SEND)) {
        ADD_FAILURE() << "the viewer did not hand over its window";
        return nullptr;
    }
    return viewer;
}

::testing::AssertionResult Answered(const MonitorAnswer& answer, int32_t nResult)
{
    // The transport comes first, as nResult means nothing without a reply.
    if (answer.transport != RTOU_OK)
        return ::testing::AssertionFailure() << "no answer, relay error " << answer.transport;
    if (answer.nResult != nResult)
        return ::testing::AssertionFailure() << "nResult " << answer.nResult << ", expected " << nResult;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Answered(const MonitorAnswer& answer, int32_t nResult, int32_t nStatus)
{
    ::testing::AssertionResult result = Answered(answer, nResult);
    if (!result)
        return result;
    if (answer.nStatus != nStatus)
        return ::testing::AssertionFailure() << "nStatus " << answer.nStatus << ", expected " << nStatus;
    return ::testing::AssertionSuccess();
}
