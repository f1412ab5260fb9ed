// The dialog threads of commands 10, 11 and 15 in process, with the simple
// beep replaced by a recorder, so that it can be heard: which dialogs beep,
// when, and what each thread reports. Built twice: with the program's own
// resources, and with templates 1005 and 1006 added
// (QS_TEST_CARRIES_CHECK_TEMPLATES tells whether they are carried).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/printchecks.h"
#include "dialogs/reprintconfirm.h"
#include "framework/winthread.h"
#include "inprocess/session_test.h"
#include "protocol/lmproto.h"
#include "tools/driver/wait.h"
#include "uiharness/sequence.h"

namespace {

constexpr bool kCarriesCheckTemplates = QS_TEST_CARRIES_CHECK_TEMPLATES != 0;

enum class Kind { CheckDialog, ResumeDialog };

struct ThreadCase {
    const char* name;
    AFX_THREADPROC pfnThreadProc;
    Kind kind;
    bool shown;   // this program carries the template
    size_t beeps; // as the dialog opens
};

const ThreadCase kThreadCases[] = {
    {"Braille", DakokuCheckThreadProc, Kind::CheckDialog, kCarriesCheckTemplates, kCarriesCheckTemplates ? 1u : 0u},
    {"InkPrint", SumijiCheckThreadProc, Kind::CheckDialog, kCarriesCheckTemplates, kCarriesCheckTemplates ? 1u : 0u},
    {"Resume", ReprintConfirmThreadProc, Kind::ResumeDialog, true, 0u},
};

class ConfirmThread : public SessionTest, public ::testing::WithParamInterface<ThreadCase> {};

}  // namespace

// A dialog that is shown beeps (or not) once, at the end of its
// initialisation, on its own thread, with its caption set; one that cannot
// be created is retried five times, shows nothing and never beeps.
TEST_P(ConfirmThread, BeepsAsItOpensOrNotAtAll)
{
    const ThreadCase& c = GetParam();
    const std::wstring title = std::wstring(L"确认 ") + std::wstring(c.name, c.name + strlen(c.name));
    m_session->SetTitle(title);
    m_session->m_nResumePage = 3;
    m_session->m_nDlgResult = 12345;
    m_session->m_nDlgCheck = 12345;
    m_session->m_nReprintAnswer = 12345;

    const ULONGLONG start = GetTickCount64();
    std::unique_ptr<CWinThread> thread = AfxBeginThread(c.pfnThreadProc, m_session.get());
    ASSERT_TRUE(thread);
    // What the dialog's thread does, in order: a dialog that is shown is
    // forced to the foreground once its caption is set (message 1127), and
    // then, if it beeps, sounds the simple beep once, in front, with its
    // caption set. One that cannot be created does nothing of the kind.
    std::vector<ExpectedEvent> expected;
    if (c.shown) {
        HWND dialog = nullptr;
        ASSERT_TRUE(qsui::WaitFor(
            [&] {
                dialog = FindWindowW(L"#32770", title.c_str());
                return dialog && IsWindowVisible(dialog);
            },
            qsui::kShortWaitMs));
        expected.push_back(Forced(dialog, WM_LM_INITIALISED, ForegroundTechnique::AttachInput));
        if (c.beeps)
            expected.push_back(Beeped(dialog, thread->m_nThreadID, title));
        ASSERT_TRUE(qsui::WaitFor([&] { return RecordedEvents().size() >= expected.size(); }, qsui::kShortWaitMs));
        ASSERT_TRUE(PostMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0));
    }
    ASSERT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), thread->Wait(15000));
    const ULONGLONG elapsed = GetTickCount64() - start;

    EXPECT_TRUE(IsSequence(RecordedEvents(), expected));
    EXPECT_EQ(c.beeps, RecordedBeeps()) << "beeps in all";
    if (c.kind == Kind::ResumeDialog) {
        EXPECT_EQ(2, m_session->m_nReprintAnswer);
        return;
    }
    if (c.shown) {
        EXPECT_EQ(IDCANCEL, m_session->m_nDlgResult);
        EXPECT_EQ(0, m_session->m_nDlgCheck);
    } else {
        std::printf("[ figures ] %s without its template: five tries took %llu ms\n", c.name, elapsed);
        EXPECT_EQ(-1, m_session->m_nDlgResult);
        EXPECT_EQ(0, m_session->m_nDlgCheck);
        EXPECT_GE(elapsed, 5u * 500u - 100u) << "a pause of 500 ms after each of five tries";
    }
}

// QS_TEST_RESOURCES names the resources this program was built with, so that
// the two programs' cases have names of their own.
INSTANTIATE_TEST_SUITE_P(QS_TEST_RESOURCES, ConfirmThread, ::testing::ValuesIn(kThreadCases),
                         [](const ::testing::TestParamInfo<ThreadCase>& info) { return std::string(info.param.name); });

#if !QS_TEST_CARRIES_CHECK_TEMPLATES
// RunModal hands over the dialog's answer whatever the run gave, also when
// the dialog could not be created.
TEST(ConfirmRunModal, HandsOverTheAnswerOfARunThatFailed)
{
    int nAnswer = 12345;
    EXPECT_EQ(-1, CDakokuCheck(L"x").RunModal(&nAnswer));
    EXPECT_EQ(0, nAnswer);
    nAnswer = 12345;
    EXPECT_EQ(-1, CSumijiCheck(L"x").RunModal(&nAnswer));
    EXPECT_EQ(0, nAnswer);
    EXPECT_EQ(-1, CSumijiCheck(L"x").RunModal(nullptr));
}
#endif
