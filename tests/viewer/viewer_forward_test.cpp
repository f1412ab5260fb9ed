// Commands 18 and 20: messages for the viewer, held back until it hands
// over its window and replayed then, or sent at once when it is known.
#include <climits>

#include "uiharness/sequence.h"
#include "viewer_fixture.h"

namespace {

const unsigned kParams = WM_LM_VIEWERPARAMS;  // 32770
const unsigned kSignal = WM_LM_VIEWERSIGNAL;  // 32772
const long long kReplayDelayUs = 100000;

struct Expected {
    unsigned message;
    unsigned long long wParam;
    long long lParam;
};

// What the viewer received, message by message (IsSequence).
using Messages = std::vector<Expected>;

bool operator==(const Expected& e, const ViewerReceived& r)
{
    return r.message == e.message && r.wParam == e.wParam && r.lParam == e.lParam;
}

void PrintTo(const Expected& e, std::ostream* os)
{
    *os << e.message << " " << e.wParam << " " << e.lParam;
}

class ViewerReplay : public ViewerBridgeTest, public ::testing::WithParamInterface<WPARAM> {};

// The viewer may post its handover or send it; the replay is the same.
TEST_P(ViewerReplay, HeldBackMessagesFollowTheHandoverInOrder)
{
    CStandInViewer* viewer = OpenViewer();
    ASSERT_NE(nullptr, viewer);

    EXPECT_TRUE(Answered(m_monitor.ViewerParams(7, -8), 1));
    EXPECT_TRUE(Answered(m_monitor.Command(LMCMD_VIEWERSIGNAL), 1));
    EXPECT_TRUE(Answered(m_monitor.ViewerParams(9, 10), 1));
    EXPECT_TRUE(viewer->Received().empty()) << "a message reached the viewer before its handover";

    ASSERT_TRUE(viewer->Control(QSV_HANDOVER, GetParam()));
    ASSERT_TRUE(viewer->WaitForLog(
        [](const std::vector<ViewerLogEntry>& log) {
            size_t n = 0;
            for (const ViewerLogEntry& e : log)
                n += e.event == QSV_LOG_RECV;
            return n >= 3;
        },
        kWaitMs));
    std::vector<ViewerReceived> replayed = viewer->Received();
    EXPECT_TRUE(IsSequence(replayed, Messages{{kParams, 7, -8}, {kSignal, 0, 0}, {kParams, 9, 10}}));
    std::vector<ViewerLogEntry> log = viewer->Log();
    const ViewerLogEntry* handover = CStandInViewer::Find(log, QSV_LOG_HANDOVER);
    ASSERT_NE(nullptr, handover);
    for (const ViewerReceived& r : replayed)
        EXPECT_GE(r.us - handover->us, kReplayDelayUs) << "message " << r.message << " came too early";

    // Once the window is known, a message goes out before the answer.
    EXPECT_TRUE(Answered(m_monitor.ViewerParams(11, 12), 1));
    EXPECT_TRUE(IsSequence(viewer->Received(),
                           Messages{{kParams, 7, -8}, {kSignal, 0, 0}, {kParams, 9, 10}, {kParams, 11, 12}}));

    // Nothing is left to replay: a second handover brings nothing again. Sent,
    // it returns only after QSMON has handled it.
    ASSERT_TRUE(viewer->Control(QSV_HANDOVER, QSV_SEND));
    EXPECT_EQ(4u, viewer->Received().size());
}

INSTANTIATE_TEST_SUITE_P(HandoverKinds, ViewerReplay, ::testing::Values(QSV_POST, QSV_SEND),
                         [](const ::testing::TestParamInfo<WPARAM>& info) {
                             return std::string(info.param == QSV_SEND ? "Sent" : "Posted");
                         });

// The first value is unsigned and the second signed, held back or not.
TEST_F(ViewerBridgeTest, ParamsReachTheViewerZeroAndSignExtended)
{
    struct {
        int32_t nWParam, nLParam;
        unsigned long long wParam;
        long long lParam;
    } const cases[] = {
        {-1, -1, 4294967295ull, -1},
        {INT_MIN, INT_MIN, 2147483648ull, INT_MIN},
        {INT_MAX, INT_MAX, 2147483647ull, INT_MAX},
        {0, 0, 0, 0},
        {5, -7, 5, -7},
    };
    CStandInViewer* viewer = OpenViewer();
    ASSERT_NE(nullptr, viewer);
    Messages expected;
    for (const auto& c : cases) {
        EXPECT_TRUE(Answered(m_monitor.ViewerParams(c.nWParam, c.nLParam), 1));
        expected.push_back({kParams, c.wParam, c.lParam});
    }
    ASSERT_TRUE(viewer->Control(QSV_HANDOVER, QSV_SEND));
    EXPECT_TRUE(IsSequence(viewer->Received(), expected)) << "held back";

    for (const auto& c : cases) {
        EXPECT_TRUE(Answered(m_monitor.ViewerParams(c.nWParam, c.nLParam), 1));
        expected.push_back({kParams, c.wParam, c.lParam});
    }
    EXPECT_TRUE(IsSequence(viewer->Received(), expected)) << "sent at once";
}

// The reply counts by its low 32 bits taken as a signed number.
TEST_F(ViewerBridgeTest, ANegativeReplyAnswersZero)
{
    struct {
        long long reply;
        int32_t nResult;
    } const cases[] = {
        {0, 1},
        {1, 1},
        {INT_MAX, 1},
        {-1, 0},
        {INT_MIN, 0},
        {0xffffffffll, 0},         // low half negative
        {0x100000000ll, 1},        // low half zero
        {0x180000000ll, 0},        // low half negative
        {-0x100000000ll, 1},       // negative, but not in the low half
        {0x7fffffff00000001ll, 1},
    };
    CStandInViewer* viewer = OpenViewerWithWindow();
    ASSERT_NE(nullptr, viewer);
    for (unsigned message : {kParams, kSignal}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << "message " << message << ", reply " << c.reply);
            ASSERT_TRUE(viewer->Control(QSV_SETREPLY, message, static_cast<LPARAM>(c.reply)));
            MonitorAnswer answer = message == kParams ? m_monitor.ViewerParams(1, 2)
                                                      : m_monitor.Command(LMCMD_VIEWERSIGNAL);
            EXPECT_TRUE(Answered(answer, c.nResult));
        }
    }
}

// While the window is unknown the answer cannot depend on the viewer.
TEST_F(ViewerBridgeTest, HeldBackMessagesAnswerOneWhateverTheViewerWillReply)
{
    ViewerScriptSpec spec;
    spec.replyParams = -1;
    spec.replySignal = -1;
    CStandInViewer* viewer = OpenViewer(spec);
    ASSERT_NE(nullptr, viewer);
    EXPECT_TRUE(Answered(m_monitor.ViewerParams(1, 1), 1));
    EXPECT_TRUE(Answered(m_monitor.Command(LMCMD_VIEWERSIGNAL), 1));

    ASSERT_TRUE(viewer->Control(QSV_HANDOVER, QSV_SEND));
    EXPECT_TRUE(IsSequence(viewer->Received(), Messages{{kParams, 1, 1}, {kSignal, 0, 0}}));
    EXPECT_TRUE(Answered(m_monitor.ViewerParams(1, 1), 0));
    EXPECT_TRUE(Answered(m_monitor.Command(LMCMD_VIEWERSIGNAL), 0));
}

// Without any viewer, messages are held back all the same.
TEST_F(ViewerBridgeTest, MessagesWithoutAViewerAreHeldBack)
{
    EXPECT_TRUE(Answered(m_monitor.ViewerParams(3, 4), 1));
    EXPECT_TRUE(Answered(m_monitor.Command(LMCMD_VIEWERSIGNAL), 1));
    CStandInViewer* viewer = OpenViewer();
    ASSERT_NE(nullptr, viewer);
    ASSERT_TRUE(viewer->Control(QSV_HANDOVER, QSV_SEND));
    EXPECT_TRUE(IsSequence(viewer->Received(), Messages{{kParams, 3, 4}, {kSignal, 0, 0}}));
}

}  // namespace
