// The common base of every QSMON dialog: the application icon, the title as
// caption, and the initialisation steps that every dialog shares.
//
// OnInitDialog runs, in this order: the platform's initialisation (which
// binds the controls of DoDataExchange); the big and the small icon; the
// caption, set to m_strTitle; OnInitTexts, where a class writes its own
// texts; message 1127 sent to the dialog itself, so that the foreground hook
// sees the dialog again now that its caption is set; the simple beep when the
// class asked for it. A class that has more to do after that overrides
// OnInitDialog and calls this one first.
//
// F1 (WM_HELP) is answered TRUE and goes no further; WM_CREATE gets the
// platform's default processing.
//
//   class CAskDlg : public CLMDialog {
//   public:
//       CAskDlg(const std::wstring& title, CWnd* pParent)
//           : CLMDialog(IDD_ASK, title, pParent, CLMDialog::BeepOnOpen) {}
//   protected:
//       void OnInitTexts() override { ... }
//   };
#pragma once

#include <windows.h>

#include <string>

#include "framework/dialog.h"

class CLMDialog : public CDialog {
public:
    enum BeepOption { NoBeep, BeepOnOpen };

    // Loads icon 101 from the program's resources and keeps its own copy of
    // the title.
    CLMDialog(UINT nIDTemplate, const std::wstring& strTitle, CWnd* pParentWnd = nullptr,
              BeepOption beep = NoBeep);

    HICON m_hIcon;
    std::wstring m_strTitle;

protected:
    BOOL OnInitDialog() override;
    // The class's own texts; called once the caption is set and before
    // message 1127.
    virtual void OnInitTexts() {}

    BOOL OnHelpInfo(LPHELPINFO lpHelpInfo);

    BEGIN_MSG_MAP(CLMDialog, CDialog)
        ON_WM_HELPINFO(OnHelpInfo)
    END_MSG_MAP()

private:
    BeepOption m_beep;
};

// The simple beep of the dialogs that beep as they open: ::MessageBeep,
// unless a test put its own function in its place to see when the beep
// sounds. Null puts ::MessageBeep back. The function runs on the dialog's
// thread and must not throw.
typedef BOOL(WINAPI* PFN_MESSAGEBEEP)(UINT uType);
void SetDialogBeepForTesting(PFN_MESSAGEBEEP pfnBeep);
