// The platform layer's modal dialog: results, templates that cannot be
// used, control binding, owner handling and default processing.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>

#include "base/handle.h"
#include "dialog_fixtures.h"
#include "framework/dialog.h"

namespace {

// Runs real modal dialogs on the test's own thread and checks what DoModal returns and what state
// it leaves. CScriptedDialog posts itself WM_TEST_OPENED from OnInitDialog; the dialog's message
// loop delivers it to OnOpened, which records the owner's state and then runs the callback the
// test passed in. That callback has to end the dialog, directly or through a posted message, or
// DoModal would never return. What was seen while the dialog was up leaves through the dialog's
// members or captured locals, which the tests read after DoModal.
constexpr UINT WM_TEST_OPENED = WM_APP + 1;

// A dialog that runs onOpen once it is up and has the focus.
class CScriptedDialog : public CDialog {
public:
    CScriptedDialog(UINT nIDTemplate, CWnd* pParent, std::function<void(CScriptedDialog&)> onOpen)
        : CDialog(nIDTemplate, pParent), m_onOpen(std::move(onOpen))
    {
    }

    CButton m_btnCheck;
    CStatic m_stText;
    HWND m_hOwnerAtOpen = nullptr;
    // Starts as true so that a run that never reaches OnOpened fails a check that the owner was
    // disabled.
    bool m_bOwnerEnabledAtOpen = true;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_TEST_CHECK, m_btnCheck);
        DDX_Control(pDX, IDC_TEST_TEXT, m_stText);
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Posted rather than called, so it waits in the queue until OnInitDialog has returned and
        // the message loop runs. The callback needs that: PostKeyToFocus works on whatever has the
        // focus by then.
        PostMessage(WM_TEST_OPENED);
        // TRUE leaves it to the platform to give a control the focus.
        return TRUE;
    }
    LRESULT OnOpened(WPARAM, LPARAM)
    {
        m_hOwnerAtOpen = GetWindow(m_hWnd, GW_OWNER);
        // Also false when there is no owner at all, so a test has to check m_hOwnerAtOpen as well.
        m_bOwnerEnabledAtOpen = m_hOwnerAtOpen && ::IsWindowEnabled(m_hOwnerAtOpen);
        if (m_onOpen)
            m_onOpen(*this);
        return 0;
    }

    // A handler that asks for the platform's processing of its message.
    LRESULT OnClose(WPARAM, LPARAM) { return Default(); }

    BEGIN_MSG_MAP(CScriptedDialog, CDialog)
        ON_MESSAGE(WM_TEST_OPENED, OnOpened)
        ON_MESSAGE(WM_CLOSE, OnClose)
    END_MSG_MAP()

private:
    std::function<void(CScriptedDialog&)> m_onOpen;
};

// Must run on the dialog's thread, because GetFocus sees only the calling thread's windows. The
// keys are posted, not sent, so that they pass through the dialog's message loop, which is where
// Enter and Esc become IDOK and IDCANCEL.
void PostKeyToFocus(UINT vk)
{
    HWND focus = GetFocus();
    PostMessageW(focus, WM_KEYDOWN, vk, 1);
    PostMessageW(focus, WM_KEYUP, vk, 0xC0000001);
}

// The end function runs inside OnOpened; expected is what DoModal must then return.
struct EndCase {
    const char* name;
    std::function<void(CScriptedDialog&)> end;
    INT_PTR expected;
};

}  // namespace

TEST(DialogDoModal, EndsWithTheResultOfWhatEndedIt)
{
    const EndCase cases[] = {
        {"command IDOK", [](CScriptedDialog& d) { d.PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED)); }, IDOK},
        {"command IDCANCEL", [](CScriptedDialog& d) { d.PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED)); },
         IDCANCEL},
        {"Enter", [](CScriptedDialog&) { PostKeyToFocus(VK_RETURN); }, IDOK},
        {"Esc", [](CScriptedDialog&) { PostKeyToFocus(VK_ESCAPE); }, IDCANCEL},
        // WM_CLOSE is handed to the platform's processing through Default(),
        // which turns it into IDCANCEL; it must not come back here forever.
        {"WM_CLOSE by default processing", [](CScriptedDialog& d) { d.PostMessage(WM_CLOSE); }, IDCANCEL},
        {"EndDialog(7)", [](CScriptedDialog& d) { d.EndDialog(7); }, 7},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        CScriptedDialog dlg(IDD_TEST_PROBE, nullptr, c.end);
        EXPECT_EQ(dlg.DoModal(), c.expected);
        EXPECT_EQ(dlg.GetSafeHwnd(), nullptr) << "the object lets go of the window once the run has ended";
    }
}

TEST(DialogDoModal, GivesMinusOneWhenTheDialogCannotBeMade)
{
    struct {
        const char* name;
        UINT nIDTemplate;
        // Checked only when true. With a bad control the dialog window itself may exist before the
        // control fails, so that case makes no claim about the count.
        bool nothingCreated;
    } const cases[] = {
        {"template not among the resources", IDD_TEST_MISSING, true},
        {"a control that cannot be created", IDD_TEST_BADCONTROL, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool opened = false;
        // Ends the dialog if it does open, so that a wrong success shows as a failed check and not
        // as a hang.
        CScriptedDialog dlg(c.nIDTemplate, nullptr, [&opened](CScriptedDialog& d) {
            opened = true;
            d.EndDialog(IDOK);
        });
        CCreationCounter created;
        EXPECT_EQ(dlg.DoModal(), -1);
        EXPECT_FALSE(opened);
        if (c.nothingCreated) {
            EXPECT_EQ(created.Count(), 0);
        }
    }
}

TEST(DialogDoModal, GivesMinusOneWhenTheOwnerIsNoWindowAnyMore)
{
    HWND gone;
    {
        // The window lasts only as long as this block; afterwards gone holds a handle value with
        // no window behind it.
        COwnWindow owner(L"qs-test owner that goes");
        gone = owner.Hwnd();
    }
    CWnd parent;
    parent.m_hWnd = gone;  // stands for a wrapper of a window that has since gone
    bool opened = false;
    CScriptedDialog dlg(IDD_TEST_PROBE, &parent, [&opened](CScriptedDialog& d) {
        opened = true;
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_FALSE(opened);
    // Cleared so that the destructor of parent does not meet the dead handle.
    parent.m_hWnd = nullptr;
}

TEST(DialogDoModal, TheParentOwnsTheDialogAndIsDisabledWhileItRuns)
{
    COwnWindow ownerWnd(L"qs-test owner");
    ASSERT_NE(ownerWnd.Hwnd(), nullptr);
    CWnd parent;
    ASSERT_TRUE(parent.Attach(ownerWnd.Hwnd()));

    CScriptedDialog dlg(IDD_TEST_PROBE, &parent, [](CScriptedDialog& d) { d.EndDialog(IDOK); });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_hOwnerAtOpen, ownerWnd.Hwnd());
    EXPECT_FALSE(dlg.m_bOwnerEnabledAtOpen);
    EXPECT_TRUE(IsWindowEnabled(ownerWnd.Hwnd())) << "enabled again once the dialog has ended";
    // Detached before the scope ends, because parent is destroyed before ownerWnd and must no
    // longer hold its window by then.
    EXPECT_EQ(parent.Detach(), ownerWnd.Hwnd());
}

TEST(DialogControls, BoundWrappersNeverDestroyTheControls)
{
    bool textAliveAfterWrapperWent = false;
    bool boundToTheRightControls = false;
    CScriptedDialog dlg(IDD_TEST_PROBE, nullptr, [&](CScriptedDialog& d) {
        // The last operand rules out a match of two null handles, which would compare equal if
        // nothing had been bound.
        boundToTheRightControls = d.m_btnCheck.m_hWnd == d.GetDlgItem(IDC_TEST_CHECK) &&
                                  d.m_stText.m_hWnd == d.GetDlgItem(IDC_TEST_TEXT) && d.m_btnCheck.m_hWnd;
        {
            // A second wrapper for a control that is already bound. It goes out of scope while the
            // dialog is still up, since afterwards the control would be gone whatever the wrapper
            // did.
            CStatic another;
            CDataExchange dx(&d, FALSE);
            DDX_Control(&dx, IDC_TEST_TEXT, another);
        }
        textAliveAfterWrapperWent = IsWindow(d.GetDlgItem(IDC_TEST_TEXT)) != FALSE;
        d.m_btnCheck.SetCheck(BST_CHECKED);
        // Carries the check state out as the result: IDOK means that GetCheck read back what
        // SetCheck had set through the wrapper.
        d.EndDialog(d.m_btnCheck.GetCheck() == BST_CHECKED ? IDOK : IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(boundToTheRightControls);
    EXPECT_TRUE(textAliveAfterWrapperWent);
}

TEST(DialogControls, AWrapperIsBoundAnewForEachRun)
{
    HWND firstRun = nullptr;
    HWND secondRun = nullptr;
    HWND* record = &firstRun;
    CScriptedDialog dlg(IDD_TEST_PROBE, nullptr, [&record](CScriptedDialog& d) {
        *record = d.m_btnCheck.m_hWnd == d.GetDlgItem(IDC_TEST_CHECK) ? d.m_btnCheck.GetSafeHwnd() : nullptr;
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    record = &secondRun;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_NE(firstRun, nullptr);
    EXPECT_NE(secondRun, nullptr);
}

namespace {

// Globals, because a hook procedure is given no pointer to data of the test's own.
CDialog* g_pWatched = nullptr;
bool g_boundAtInitDialog = false;

// A WH_CALLWNDPROC hook is called before the window procedure gets the message, so the comparison
// shows what the dialog object knew at that moment. A negative code is only passed on.
LRESULT CALLBACK WatchInitDialog(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code >= 0 && cwp->message == WM_INITDIALOG && g_pWatched)
        g_boundAtInitDialog = g_pWatched->GetSafeHwnd() == cwp->hwnd;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

// A hook that meets WM_INITDIALOG before the dialog procedure must already
// be able to tell which dialog object the window belongs to.
TEST(DialogControls, TheObjectKnowsItsWindowBeforeWM_INITDIALOGIsDelivered)
{
    CScriptedDialog dlg(IDD_TEST_PROBE, nullptr, [](CScriptedDialog& d) { d.EndDialog(IDOK); });
    g_pWatched = &dlg;
    g_boundAtInitDialog = false;
    CHook hook(SetWindowsHookExW(WH_CALLWNDPROC, &WatchInitDialog, nullptr, GetCurrentThreadId()));
    ASSERT_TRUE(hook);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    hook.Close();
    g_pWatched = nullptr;
    EXPECT_TRUE(g_boundAtInitDialog);
}
