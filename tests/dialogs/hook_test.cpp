// The foreground hooks and the one hook slot, driven by real dialog threads.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "dialog_fixtures.h"
#include "dialogs/dialoghooks.h"
#include "dialogs/dialogthread.h"
#include "dialogs/hookslot.h"
#include "protocol/lmproto.h"
#include "uiharness/sequence.h"

namespace {

using Expected = std::vector<std::pair<UINT, ForegroundTechnique>>;
constexpr ForegroundTechnique kPlain = ForegroundTechnique::Plain;
constexpr ForegroundTechnique kAttach = ForegroundTechnique::AttachInput;

struct HookCase {
    const char* name;
    const wchar_t* sessionTitle;
    const wchar_t* dialogTitle;  // the caption the dialog gives itself
    HOOKPROC hook;
    int attachForeground;
    bool sessionGone;  // the request window has gone (shutdown)
    Expected expected;
};

class HookActions : public SessionTest, public ::testing::WithParamInterface<HookCase> {};

}  // namespace

TEST_P(HookActions, ActOnTheMessagesWhoseWindowTextIsTheTitle)
{
    const HookCase& c = GetParam();
    m_session->SetTitle(c.sessionTitle);
    m_session->m_bAttachForeground = c.attachForeground;
    if (c.sessionGone)
        g_testApp.SetMainWnd(nullptr);

    CProbeDialog dlg(c.dialogTitle);
    INT_PTR result = 0;
    {
        CTestThread thread([&] { RunDialogThread(c.hook, [&] { result = dlg.DoModal(); }); });
        ASSERT_TRUE(thread.WaitEnded(10000));
    }
    ASSERT_EQ(result, IDOK);

    std::vector<ExpectedEvent> expected;
    for (const auto& e : c.expected)
        expected.push_back(Forced(dlg.m_hOpened, e.first, e.second));
    EXPECT_TRUE(IsSequence(RecordedEvents(), expected));

    bool actedAtInitDialog = !c.expected.empty() && c.expected.front().first == WM_INITDIALOG;
    EXPECT_EQ(dlg.m_bTopmostAtInitDialog, actedAtInitDialog) << "the hook runs before the dialog procedure";
    EXPECT_EQ(dlg.m_bTopmostAtEnd, !c.expected.empty());
    EXPECT_EQ(dlg.m_strCaptionAtEnd, c.dialogTitle);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HookActions,
    ::testing::Values(
        HookCase{"titled_dialog_at_1127", L"确认打印", L"确认打印", DialogHookProc, 0, false,
                 {{WM_LM_INITIALISED, kAttach}}},
        HookCase{"empty_title_at_initdialog_and_1127", L"", L"", DialogHookProc, 0, false,
                 {{WM_INITDIALOG, kAttach}, {WM_LM_INITIALISED, kAttach}}},
        HookCase{"other_caption_left_alone", L"确认打印", L"另一个", DialogHookProc, 0, false, {}},
        HookCase{"empty_title_titled_dialog_only_at_initdialog", L"", L"另一个", DialogHookProc, 0, false,
                 {{WM_INITDIALOG, kAttach}}},
        HookCase{"untitled_dialog_titled_session_left_alone", L"确认打印", L"", DialogHookProc, 0, false, {}},
        HookCase{"dialog_hook_ignores_the_attach_flag", L"", L"", DialogHookProc, 0, false,
                 {{WM_INITDIALOG, kAttach}, {WM_LM_INITIALISED, kAttach}}},
        HookCase{"msgbox_hook_command_1_plain", L"", L"", MsgBoxHookProc, 0, false, {{WM_INITDIALOG, kPlain}}},
        HookCase{"msgbox_hook_command_26_attach", L"", L"", MsgBoxHookProc, 1, false, {{WM_INITDIALOG, kAttach}}},
        // The caption comes with the first WM_SETTEXT after WM_INITDIALOG
        // (as a message box's does on Wine); 1127 means nothing to this hook.
        HookCase{"msgbox_hook_caption_set_in_initdialog", L"确认打印", L"确认打印", MsgBoxHookProc, 0, false,
                 {{WM_SETTEXT, kPlain}}},
        HookCase{"msgbox_hook_other_caption_left_alone", L"确认打印", L"另一个", MsgBoxHookProc, 1, false, {}},
        HookCase{"no_session_nothing_forced", L"", L"", DialogHookProc, 0, true, {}}),
    [](const ::testing::TestParamInfo<HookCase>& info) { return std::string(info.param.name); });

namespace {

struct EndOrder {
    const char* name;
    bool earlierEndsFirst;
};

class HookSlotOverlap : public SessionTest, public ::testing::WithParamInterface<EndOrder> {};

}  // namespace

TEST_F(SessionTest, TheSlotHoldsTheRunningThreadsHookAndIsEmptyAfterIt)
{
    m_session->SetTitle(L"通知");
    COpenDialogThread notice(L"通知");
    ASSERT_NE(notice.WaitOpen(), nullptr);
    EXPECT_NE(GetDialogHook(), nullptr);
    ASSERT_TRUE(notice.End());
    EXPECT_EQ(GetDialogHook(), nullptr);
}

// A later dialog thread removes the hook of an earlier one that is still up.
// A thread that ends removes only its own hook: when the earlier one ends
// first the later dialog is still forced, and when the later one ends first
// the slot is empty and the earlier dialog stays unforced.
TEST_P(HookSlotOverlap, AThreadThatEndsRemovesOnlyItsOwnHook)
{
    m_session->SetTitle(L"较早");
    COpenDialogThread earlier(L"较早");
    HWND hEarlier = earlier.WaitOpen();
    ASSERT_NE(hEarlier, nullptr);

    m_session->SetTitle(L"较晚");
    COpenDialogThread later(L"较晚");
    HWND hLater = later.WaitOpen();
    ASSERT_NE(hLater, nullptr);
    const HHOOK hLaterHook = GetDialogHook();
    EXPECT_NE(hLaterHook, nullptr);

    std::vector<ExpectedEvent> earlierExpected{Forced(hEarlier, WM_LM_INITIALISED, kAttach)};
    std::vector<ExpectedEvent> laterExpected{Forced(hLater, WM_LM_INITIALISED, kAttach)};
    EXPECT_TRUE(IsSequence(RecordedEventsFor(hEarlier), earlierExpected));
    EXPECT_TRUE(IsSequence(RecordedEventsFor(hLater), laterExpected));

    // The earlier thread's hook is gone: its window is no longer forced.
    m_session->SetTitle(L"较早");
    SendMessageW(hEarlier, WM_LM_INITIALISED, 0, 0);
    EXPECT_TRUE(IsSequence(RecordedEventsFor(hEarlier), earlierExpected));

    const bool earlierEndsFirst = GetParam().earlierEndsFirst;
    COpenDialogThread& first = earlierEndsFirst ? earlier : later;
    COpenDialogThread& second = earlierEndsFirst ? later : earlier;
    ASSERT_TRUE(first.End());
    EXPECT_EQ(GetDialogHook(), earlierEndsFirst ? hLaterHook : nullptr)
        << "the slot keeps the later thread's hook until that thread ends";

    // The later dialog is forced again as long as its own thread runs; the
    // earlier one never again.
    HWND hRemaining = second.dlg.m_hOpened;
    m_session->SetTitle(second.dlg.m_strTitle);
    SendMessageW(hRemaining, WM_LM_INITIALISED, 0, 0);
    std::vector<ExpectedEvent> remainingExpected = earlierEndsFirst ? laterExpected : earlierExpected;
    if (earlierEndsFirst)
        remainingExpected.push_back(Forced(hLater, WM_LM_INITIALISED, kAttach));
    EXPECT_TRUE(IsSequence(RecordedEventsFor(hRemaining), remainingExpected));

    ASSERT_TRUE(second.End());
    EXPECT_EQ(GetDialogHook(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Orders, HookSlotOverlap,
                         ::testing::Values(EndOrder{"earlier_ends_first", true}, EndOrder{"later_ends_first", false}),
                         [](const ::testing::TestParamInfo<EndOrder>& info) { return std::string(info.param.name); });

// Many threads taking turns at the slot: each install removes what is there
// and each thread's end removes its own hook if it is still there, whatever
// the interleaving; the slot ends empty.
TEST_F(SessionTest, ThreadsRacingForTheSlotLeaveItEmpty)
{
    constexpr int kThreads = 6;
    constexpr int kRounds = 300;
    std::atomic<int> installedSeen{0};
    {
        std::vector<std::unique_ptr<CTestThread>> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back(new CTestThread([&installedSeen] {
                for (int i = 0; i < kRounds; ++i) {
                    CDialogHookScope scope(DialogHookProc);
                    if (GetDialogHook())
                        ++installedSeen;
                }
            }));
        }
        for (auto& t : threads)
            ASSERT_TRUE(t->WaitEnded(60000));
    }
    EXPECT_GT(installedSeen.load(), 0);
    EXPECT_EQ(GetDialogHook(), nullptr);
}
