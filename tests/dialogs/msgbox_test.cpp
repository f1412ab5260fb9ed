// Message boxes of commands 1 and 26 on their own thread: the answer, the
// foreground technique, the owner rule of MB_SETFOREGROUND.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dialog_fixtures.h"
#include "dialogs/branches/msgboxbranch.h"
#include "dialogs/hookslot.h"
#include "dialogs/msgbox.h"
#include "protocol/lmproto.h"

namespace {

constexpr ForegroundTechnique kPlain = ForegroundTechnique::Plain;
constexpr ForegroundTechnique kAttach = ForegroundTechnique::AttachInput;

LMPAYLOAD_MSGBOX MakeMsgBox(const std::wstring& title, const std::wstring& text, UINT type)
{
    LMPAYLOAD_MSGBOX p;
    std::memset(&p, 0, sizeof p);
    std::memcpy(p.szTitle, title.c_str(), title.size() * sizeof(wchar_t));
    std::memcpy(p.szText, text.c_str(), text.size() * sizeof(wchar_t));
    p.uType = type;
    return p;
}

// Stands in for the operator: waits for the box, notes what it finds, then
// presses a button.
struct Operator {
    Operator(std::wstring caption, int button)
        : m_caption(std::move(caption)),
          m_button(button),
          m_thread([this] {
              found = qsui::WaitFor([this] { return (box = FindProcessWindow(m_caption)) != nullptr; },
                                    qsui::kWindowWaitMs);
              if (!found)
                  return;
              owner = GetWindow(box, GW_OWNER);
              topmost = IsTopmost(box);
              // The box is the operator's to answer: clicked, as a press.
              PostMessageW(GetDlgItem(box, m_button), BM_CLICK, 0, 0);
          })
    {
    }
    bool Done() { return m_thread.WaitEnded(10000); }

    std::wstring m_caption;
    int m_button;
    bool found = false;
    HWND box = nullptr;
    HWND owner = nullptr;
    bool topmost = false;
    CTestThread m_thread;
};

struct MsgBoxCase {
    const char* name;
    int attachForeground;  // 0: command 1, 1: command 26
    UINT type;
    int button;
    ForegroundTechnique technique;
};

class MessageBoxes : public SessionTest, public ::testing::WithParamInterface<MsgBoxCase> {};

}  // namespace

TEST_P(MessageBoxes, AnswerWithTheButtonPressed)
{
    const MsgBoxCase& c = GetParam();
    const std::wstring caption = std::wstring(L"qs-test 消息 ") + std::wstring(c.name, c.name + std::strlen(c.name));
    m_session->m_bAttachForeground = c.attachForeground;
    m_session->m_nDlgResult = 12345;

    Operator op(caption, c.button);
    int32_t nAnswer = -99;
    int nResult = ShowMessageBox(*m_session, MakeMsgBox(caption, L"打印机已停止。", c.type), &nAnswer);
    ASSERT_TRUE(op.Done());
    ASSERT_TRUE(op.found);

    EXPECT_EQ(nResult, 1);
    EXPECT_EQ(nAnswer, c.button);
    EXPECT_EQ(m_session->m_nDlgResult, c.button);
    EXPECT_EQ(m_session->GetTitle(), caption);
    EXPECT_EQ(op.owner, nullptr);
    EXPECT_TRUE(op.topmost);
    // Forced once, as the box got its caption: at WM_INITDIALOG where the
    // platform creates the box with it, at its first WM_SETTEXT where the
    // box sets it while it initialises (Wine).
    const std::vector<DialogEvent> actions = RecordedEvents();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].kind, DialogEvent::Forced);
    EXPECT_EQ(actions[0].hwnd, op.box);
    EXPECT_EQ(actions[0].technique, c.technique);
    EXPECT_TRUE(actions[0].message == WM_INITDIALOG || actions[0].message == WM_SETTEXT) << actions[0].message;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MessageBoxes,
    ::testing::Values(MsgBoxCase{"cmd1_ok", 0, MB_OK, IDOK, kPlain},
                      MsgBoxCase{"cmd26_ok", 1, MB_OK, IDOK, kAttach},
                      MsgBoxCase{"cmd1_yesno_no", 0, MB_YESNO | MB_ICONQUESTION, IDNO, kPlain},
                      MsgBoxCase{"cmd26_abortretryignore_retry", 1, MB_ABORTRETRYIGNORE | MB_ICONWARNING, IDRETRY,
                                 kAttach},
                      MsgBoxCase{"cmd1_canceltrycontinue_continue", 0, MB_CANCELTRYCONTINUE, IDCONTINUE, kPlain},
                      MsgBoxCase{"cmd1_setforeground_okcancel_cancel", 0, MB_OKCANCEL | MB_SETFOREGROUND, IDCANCEL,
                                 kPlain},
                      MsgBoxCase{"cmd26_setforeground_yesnocancel_yes", 1,
                                 MB_YESNOCANCEL | MB_SETFOREGROUND | MB_DEFBUTTON2, IDYES, kAttach}),
    [](const ::testing::TestParamInfo<MsgBoxCase>& info) { return std::string(info.param.name); });

namespace {

enum class ForegroundOf { Nobody, ForeignThread, RequestThread };

struct OwnerCase {
    const char* name;
    UINT type;
    bool noticePending;
    ForegroundOf foreground;
    bool ownedByForeground;
};

class MessageBoxOwner : public SessionTest, public ::testing::WithParamInterface<OwnerCase> {};

UINT WaitForEvent(LPVOID pParam)
{
    WaitForSingleObject(static_cast<HANDLE>(pParam), INFINITE);
    return 0;
}

}  // namespace

// With MB_SETFOREGROUND the box is owned by the foreground window while a
// notice thread is pending; never by a window of the thread that waits for
// the box, which could not answer its owner's messages.
TEST_P(MessageBoxOwner, FollowsTheForegroundRule)
{
    const OwnerCase& c = GetParam();
    const std::wstring caption = std::wstring(L"qs-test 所有者 ") + std::wstring(c.name, c.name + std::strlen(c.name));

    std::unique_ptr<CForeignWindow> foreign;
    std::unique_ptr<COwnWindow> own;
    HWND hForeground = nullptr;
    if (c.foreground == ForegroundOf::ForeignThread) {
        foreign.reset(new CForeignWindow(L"qs-test foreground"));
        hForeground = foreign->Hwnd();
    } else if (c.foreground == ForegroundOf::RequestThread) {
        own.reset(new COwnWindow(L"qs-test request thread's window"));
        hForeground = own->Hwnd();
        ASSERT_TRUE(m_session->Attach(hForeground));
    }
    if (hForeground) {
        ASSERT_TRUE(qsui::WaitFor([&] { return GetForegroundWindow() == hForeground; }, qsui::kWindowWaitMs));
    }

    const CHandle release(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(release);
    if (c.noticePending)
        m_session->m_pNoticeThread = AfxBeginThread(&WaitForEvent, release.Get());

    Operator op(caption, IDOK);
    int32_t nAnswer = -99;
    EXPECT_EQ(ShowMessageBox(*m_session, MakeMsgBox(caption, L"文本", c.type), &nAnswer), 1);
    ASSERT_TRUE(op.Done());
    ASSERT_TRUE(op.found);
    EXPECT_EQ(nAnswer, IDOK);
    EXPECT_EQ(op.owner, c.ownedByForeground ? hForeground : nullptr);

    SetEvent(release.Get());
    if (m_session->m_pNoticeThread) {
        m_session->m_pNoticeThread->Wait(INFINITE);
        m_session->m_pNoticeThread.reset();
    }
    if (own)
        m_session->Detach();
}

INSTANTIATE_TEST_SUITE_P(
    Table, MessageBoxOwner,
    ::testing::Values(
        OwnerCase{"no_notice_unowned", MB_OK | MB_SETFOREGROUND, false, ForegroundOf::ForeignThread, false},
        OwnerCase{"notice_pending_owned_by_foreground", MB_OK | MB_SETFOREGROUND, true, ForegroundOf::ForeignThread,
                  true},
        OwnerCase{"notice_pending_without_setforeground_unowned", MB_OK, true, ForegroundOf::ForeignThread, false},
        OwnerCase{"notice_pending_foreground_of_waiting_thread_unowned", MB_OK | MB_SETFOREGROUND, true,
                  ForegroundOf::RequestThread, false}),
    [](const ::testing::TestParamInfo<OwnerCase>& info) { return std::string(info.param.name); });

// A message box while a notice is up: the box's thread takes the slot from
// the notice's thread and empties it as it ends; the notice, when it ends,
// finds the slot empty.
TEST_F(SessionTest, AMessageBoxWhileANoticeIsUpLeavesTheSlotEmpty)
{
    m_session->SetTitle(L"正在传送标签带");
    COpenDialogThread notice(L"正在传送标签带");
    HWND hNotice = notice.WaitOpen();
    ASSERT_NE(hNotice, nullptr);
    ASSERT_NE(GetDialogHook(), nullptr);

    const std::wstring caption = L"qs-test 消息 while a notice is up";
    Operator op(caption, IDOK);
    int32_t nAnswer = -99;
    EXPECT_EQ(ShowMessageBox(*m_session, MakeMsgBox(caption, L"文本", MB_OK), &nAnswer), 1);
    ASSERT_TRUE(op.Done());
    EXPECT_EQ(nAnswer, IDOK);
    EXPECT_EQ(GetDialogHook(), nullptr);

    // The notice is no longer hooked.
    m_session->SetTitle(L"正在传送标签带");
    SendMessageW(hNotice, WM_LM_INITIALISED, 0, 0);
    EXPECT_EQ(RecordedEventsFor(hNotice).size(), 1u);

    ASSERT_TRUE(notice.End());
    EXPECT_EQ(GetDialogHook(), nullptr);
}
