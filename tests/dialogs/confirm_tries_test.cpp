// The five-try loop of the confirmation dialogs, on a real dialog thread.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "dialog_fixtures.h"
#include "dialogs/dialoghooks.h"
#include "dialogs/dialogthread.h"

namespace {

// Runs RunConfirmTries on a dialog thread for each row of a table and checks the result, the check
// mark, the owner offered at each try and the time taken. The test thread puts up the foreground
// window, seeds the session's result fields and then waits. The dialog thread writes the session
// fields and the captured locals, which are read only after WaitEnded has succeeded. Whether the
// foreground window belongs to the waiting thread or to another one decides if it may become the
// owner.
enum class Foreground { ForeignThread, SessionThread };

// The length of ownedTries is also the number of tries expected: five for a dialog that cannot be
// made, one for a dialog that is shown.
struct TriesCase {
    const char* name;
    UINT nIDTemplate;
    ConfirmParent parent;
    Foreground foreground;
    CProbeDialog::Script script;
    int expectedResult;
    int expectedCheck;
    // Per try: whether the dialog was given the foreground window as owner.
    std::vector<bool> ownedTries;
};

class ConfirmTries : public SessionTest, public ::testing::WithParamInterface<TriesCase> {};

CProbeDialog::Script Ends(int command, bool tick)
{
    CProbeDialog::Script s;
    s.endWith = command;
    s.tick = tick;
    return s;
}

}  // namespace

TEST_P(ConfirmTries, ShowTheDialogOnceOrGiveMinusOneAfterFiveTries)
{
    const TriesCase& c = GetParam();
    m_session->SetTitle(L"确认");
    m_session->m_nDlgResult = 12345;
    m_session->m_nDlgCheck = 1;

    std::unique_ptr<CForeignWindow> foreign;
    std::unique_ptr<COwnWindow> own;
    HWND hForeground;
    if (c.foreground == Foreground::ForeignThread) {
        foreign.reset(new CForeignWindow(L"qs-test foreground"));
        hForeground = foreign->Hwnd();
    } else {
        // The foreground window belongs to the thread that waits for the
        // dialog thread, as the request window's thread does.
        own.reset(new COwnWindow(L"qs-test foreground of the waiting thread"));
        hForeground = own->Hwnd();
        ASSERT_TRUE(m_session->Attach(hForeground));
    }
    ASSERT_NE(hForeground, nullptr);
    ASSERT_TRUE(qsui::WaitFor([&] { return GetForegroundWindow() == hForeground; }, qsui::kWindowWaitMs));

    std::vector<HWND> owners;
    int created = -1;
    ULONGLONG elapsed = 0;
    {
        CMainWnd* pSession = m_session.get();
        CTestThread thread([&] {
            RunDialogThread(DialogHookProc, [&] {
                CCreationCounter counter;
                ULONGLONG start = GetTickCount64();
                RunConfirmTries(pSession, c.parent, [&](CWnd* pParent) {
                    owners.push_back(pParent ? pParent->GetSafeHwnd() : nullptr);
                    return CProbeDialog(pSession->GetTitle(), pParent, c.script, c.nIDTemplate);
                });
                elapsed = GetTickCount64() - start;
                created = counter.Count();
            });
        });
        // Not pumping, as the request window's thread does not.
        ASSERT_TRUE(thread.WaitEnded(20000));
    }
    if (own)
        m_session->Detach();

    EXPECT_EQ(m_session->m_nDlgResult, c.expectedResult);
    EXPECT_EQ(m_session->m_nDlgCheck, c.expectedCheck);
    ASSERT_EQ(owners.size(), c.ownedTries.size());
    for (size_t i = 0; i < owners.size(); ++i)
        EXPECT_EQ(owners[i], c.ownedTries[i] ? hForeground : nullptr) << "try " << i;
    if (c.expectedResult == -1) {
        std::printf("[ figures ] %s: five failed tries took %llu ms\n", c.name, elapsed);
        EXPECT_GE(elapsed, 5u * 500u - 100u) << "a pause of 500 ms after every failed try";
        if (c.nIDTemplate == IDD_TEST_MISSING) {
            EXPECT_EQ(created, 0) << "a missing template creates no window";
            EXPECT_TRUE(RecordedEvents().empty());
        }
    } else {
        EXPECT_EQ(RecordedEvents().size(), 1u) << "the dialog was shown and forced once";
    }
}

// In the SessionThread row the owner must be null at every try: disabling an owner sends it
// messages, and its thread is waiting without pumping, so the dialog thread would be stuck. The
// row names serve as test names, so they hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, ConfirmTries,
    ::testing::Values(
        TriesCase{"missing_template_unowned", IDD_TEST_MISSING, ConfirmParent::None, Foreground::ForeignThread,
                  Ends(IDOK, false), -1, 0, {false, false, false, false, false}},
        TriesCase{"missing_template_foreground_owner_first_three", IDD_TEST_MISSING,
                  ConfirmParent::ForegroundFirstThree, Foreground::ForeignThread, Ends(IDOK, false), -1, 0,
                  {true, true, true, false, false}},
        TriesCase{"missing_template_waiting_threads_window_never_owner", IDD_TEST_MISSING,
                  ConfirmParent::ForegroundFirstThree, Foreground::SessionThread, Ends(IDOK, false), -1, 0,
                  {false, false, false, false, false}},
        TriesCase{"window_cannot_be_created", IDD_TEST_BADCONTROL, ConfirmParent::None, Foreground::ForeignThread,
                  Ends(IDOK, false), -1, 0, {false, false, false, false, false}},
        TriesCase{"shown_once_ok_ticked", IDD_TEST_PROBE, ConfirmParent::None, Foreground::ForeignThread,
                  Ends(IDOK, true), IDOK, 1, {false}},
        TriesCase{"shown_once_cancel_ticked", IDD_TEST_PROBE, ConfirmParent::None, Foreground::ForeignThread,
                  Ends(IDCANCEL, true), IDCANCEL, 1, {false}},
        TriesCase{"shown_once_cancel_unticked", IDD_TEST_PROBE, ConfirmParent::None, Foreground::ForeignThread,
                  Ends(IDCANCEL, false), IDCANCEL, 0, {false}},
        TriesCase{"shown_once_owned_by_foreground", IDD_TEST_PROBE, ConfirmParent::ForegroundFirstThree,
                  Foreground::ForeignThread, Ends(IDOK, false), IDOK, 0, {true}}),
    [](const ::testing::TestParamInfo<TriesCase>& info) { return std::string(info.param.name); });
