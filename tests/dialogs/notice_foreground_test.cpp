// How each notice takes the foreground, through the real branches and
// notice threads: the feed, feed-and-cut and cleaning notices (the open
// tape-feed notice) with a plain SetForegroundWindow, the printing dialogs
// with the input of the foreground window's thread attached; each once its
// caption is set (message 1127), and each made topmost. When forcing fails,
// the hook still acts and the notice is still made topmost.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "base/faultpoint.h"
#include "dialog_fixtures.h"
#include "dialogs/branches/noticebranches.h"
#include "protocol/lmproto.h"
#include "uiharness/sequence.h"

namespace {

struct NoticeCase {
    const char* name;
    int32_t command;
    int32_t nParam1;  // the feed kind
    int32_t nParam2;  // the copies of a printing dialog
    const wchar_t* title;
    bool feedNotice;  // closed with CloseFeedNotice, else ClosePrintingDialog
    ForegroundTechnique technique;
};

void PrintTo(const NoticeCase& c, std::ostream* os) { *os << c.name; }

const NoticeCase kNoticeCases[] = {
    {"feed", LMCMD_FEEDNOTICE, 0, 0, L"前台 1002", true, ForegroundTechnique::Plain},
    {"feed_and_cut", LMCMD_FEEDNOTICE, 1, 0, L"前台 1003", true, ForegroundTechnique::Plain},
    {"cleaning", LMCMD_CLEANINGNOTICE, 0, 0, L"前台 1010", true, ForegroundTechnique::Plain},
    {"printing", LMCMD_PRINTING, 0, 3, L"前台 1004", false, ForegroundTechnique::AttachInput},
    {"printing_ex", LMCMD_PRINTINGEX, 0, 3, L"前台 1012", false, ForegroundTechnique::AttachInput},
};

class NoticeForeground : public SessionTest, public ::testing::WithParamInterface<std::tuple<NoticeCase, bool>> {
protected:
    void TearDown() override
    {
        ArmFaultForTesting(FaultPoint::ForegroundForcingFails, 0);
        SessionTest::TearDown();
    }
};

TEST_P(NoticeForeground, TechniqueOfTheNoticeKind)
{
    const NoticeCase& c = std::get<0>(GetParam());
    const bool forcingFails = std::get<1>(GetParam());
    ArmFaultForTesting(FaultPoint::ForegroundForcingFails, forcingFails ? 1 : 0);
    CForeignWindow foreign(L"前台窗口");
    ASSERT_NE(foreign.Hwnd(), nullptr);

    LMPAYLOAD_PARAMS payload{};
    const std::wstring title = c.title;
    std::copy(title.begin(), title.end(), payload.szTitle);
    payload.nParam1 = c.nParam1;
    payload.nParam2 = c.nParam2;
    const int result = c.feedNotice ? RunFeedNotice(*m_session, c.command, payload)
                                    : RunPrinting(*m_session, c.command, payload);
    ASSERT_EQ(result, 1);

    HWND notice = nullptr;
    ASSERT_TRUE(qsui::WaitFor([&] { return (notice = FindProcessWindow(title)) != nullptr; }, qsui::kWindowWaitMs))
        << "no notice shown";
    ASSERT_TRUE(qsui::WaitFor([&] { return !RecordedEventsFor(notice).empty(); }, qsui::kWindowWaitMs))
        << "the hook never acted";
    const ExpectedEvent expected[] = {Forced(notice, WM_LM_INITIALISED, c.technique)};
    EXPECT_TRUE(IsSequence(RecordedEventsFor(notice), expected));
    EXPECT_TRUE(IsTopmost(notice));

    if (c.feedNotice)
        m_session->CloseFeedNotice();
    else
        m_session->ClosePrintingDialog();
    m_session->WaitNoticeThread();
    EXPECT_FALSE(IsWindow(notice));
}

INSTANTIATE_TEST_SUITE_P(
    EveryNotice, NoticeForeground, ::testing::Combine(::testing::ValuesIn(kNoticeCases), ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<NoticeCase, bool>>& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_forcing_fails" : "");
    });

}  // namespace
