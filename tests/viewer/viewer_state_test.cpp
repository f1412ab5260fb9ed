// Commands 19 and 21: the viewer's status and whether it has closed, from
// its messages 32771 and 32773 and from its process.
#include "viewer_fixture.h"

namespace {

// In the checks below, Answered takes the result first and the reported value second: 1, 5 is a
// query that succeeded and brought status 5.
MonitorAnswer Status(CMonitorSession& monitor)
{
    return monitor.Command(LMCMD_VIEWERSTATUS);
}

// The value is 1 for closed and 0 for not closed, while the result is 1 in both cases.
MonitorAnswer Closed(CMonitorSession& monitor)
{
    return monitor.Command(LMCMD_VIEWERCLOSED);
}

// Status 0 with result 1 is the answer before any report too, so it does not prove that a viewer
// reported 0.
TEST_F(ViewerBridgeTest, WithNoViewerEverStartedTheViewerCountsAsClosed)
{
    EXPECT_TRUE(Answered(Closed(m_monitor), 1, 1));
    EXPECT_TRUE(Answered(Status(m_monitor), 1, 0));
}

class ViewerStatusReport : public ViewerBridgeTest, public ::testing::WithParamInterface<LPARAM> {};

TEST_P(ViewerStatusReport, TheLastStatusIsReportedAlsoAfterTheViewerEnded)
{
    CStandInViewer* viewer = OpenViewerWithWindow();
    ASSERT_NE(nullptr, viewer);
    EXPECT_TRUE(Answered(Status(m_monitor), 1, 0)) << "before any status";

    ASSERT_TRUE(viewer->Control(QSV_REPORTSTATUS, 5, GetParam()));
    EXPECT_TRUE(Answered(Status(m_monitor), 1, 5)) << "after status 5";
    // The status is read as a signed 32-bit number, which makes 0xFFFFFFFE come back as -2.
    ASSERT_TRUE(viewer->Control(QSV_REPORTSTATUS, 0xFFFFFFFE, GetParam()));
    EXPECT_TRUE(Answered(Status(m_monitor), 1, -2)) << "after status -2";
    // A status other than 0 is left standing, so that the check after the end can tell a kept
    // status from a cleared one.
    ASSERT_TRUE(viewer->Control(QSV_REPORTSTATUS, 5, GetParam()));

    ASSERT_TRUE(viewer->Exit(kWaitMs));
    EXPECT_TRUE(Answered(Status(m_monitor), 1, 5)) << "after the viewer ended";
    EXPECT_TRUE(Answered(Closed(m_monitor), 1, 1));
}

// A posted report is handled before a request that is sent after it.
INSTANTIATE_TEST_SUITE_P(ReportKinds, ViewerStatusReport, ::testing::Values(QSV_POST, QSV_SEND),
                         [](const ::testing::TestParamInfo<LPARAM>& info) {
                             return std::string(info.param == QSV_SEND ? "Sent" : "Posted");
                         });

// A viewer that ends without a status has failed once it had handed over
// its window; before that, its end is no failure.
struct EndCase {
    bool handedOver;
    int32_t nResult;  // of command 19 after the end
};

class ViewerEndWithoutStatus : public ViewerBridgeTest, public ::testing::WithParamInterface<EndCase> {};

// The value is 0 in both cases; only the result tells them apart, 0 after a handover and 1 without
// one. Command 21 answers closed either way.
TEST_P(ViewerEndWithoutStatus, StatusQueryAnswersByTheHandover)
{
    CStandInViewer* viewer = GetParam().handedOver ? OpenViewerWithWindow() : OpenViewer();
    ASSERT_NE(nullptr, viewer);
    EXPECT_TRUE(Answered(Closed(m_monitor), 1, 0)) << "while it runs";
    ASSERT_TRUE(viewer->Exit(kWaitMs));
    EXPECT_TRUE(Answered(Status(m_monitor), GetParam().nResult, 0));
    EXPECT_TRUE(Answered(Closed(m_monitor), 1, 1));
}

INSTANTIATE_TEST_SUITE_P(Handover, ViewerEndWithoutStatus, ::testing::Values(EndCase{true, 0}, EndCase{false, 1}),
                         [](const ::testing::TestParamInfo<EndCase>& info) {
                             return std::string(info.param.handedOver ? "AfterIt" : "BeforeIt");
                         });

// The viewer's own closed report is enough, even while its process runs, and starting another
// viewer does not take it back.
TEST_F(ViewerBridgeTest, ClosedStaysClosedEvenWithANewViewer)
{
    CStandInViewer* first = OpenViewerWithWindow();
    ASSERT_NE(nullptr, first);
    EXPECT_TRUE(Answered(Closed(m_monitor), 1, 0));
    ASSERT_TRUE(first->Control(QSV_REPORTCLOSED, 0, QSV_SEND));
    // Rules out that the answer below comes from the process having ended.
    EXPECT_TRUE(first->IsRunning());
    EXPECT_TRUE(Answered(Closed(m_monitor), 1, 1)) << "after 32773";

    CStandInViewer* second = OpenViewer();
    ASSERT_NE(nullptr, second);
    EXPECT_TRUE(second->IsRunning());
    EXPECT_TRUE(Answered(Closed(m_monitor), 1, 1)) << "with another viewer running";
}

}  // namespace
