// The printing progress dialog: "正在打印", the copies line and a Cancel
// button (templates 1004, 1008 and 1012).
//
// The print pipeline drives it through the request window's thread: message
// 1128 enables or disables Cancel, 32769 sets the copies line, 32770 has no
// effect, 1126 ends the dialog; command 7 reads whether Cancel was given
// (GetCancelled). The operator
// cannot close it: Cancel only records the request and greys the button,
// the system menu's Close item is greyed, and Enter, Esc and Alt+F4 leave
// the dialog open.
#pragma once

#include <windows.h>

#include <string>

#include "dialogs/noticedialog.h"
#include "framework/button.h"

class CPrinting : public CNoticeDialog {
public:
    // nCopies: the count shown in the copies line as the dialog opens.
    CPrinting(const std::wstring& strTitle, int nCopies, UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CPrinting() override;

    // ---- Request window's thread, session lock held ------------------------
    // Each returns the window to send its message to once the lock is
    // released; null when the dialog is not open for requests yet, in which
    // case the value is kept and applied as it opens (only the last value of
    // each kind counts).
    HWND EnableCancel(const CSessionGuard& guard, WPARAM wParam) REQUIRES(GetSessionLock());  // 1128
    HWND SetCopies(const CSessionGuard& guard, WPARAM wParam) REQUIRES(GetSessionLock());     // 32769
    // 1 once the operator has given the Cancel command, else 0.
    int GetCancelled(const CSessionGuard& guard) const REQUIRES(GetSessionLock());

    CButton m_btnCancel;
    int m_nCopies;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnInitTexts() override;
    void OnInitNotice() override;
    BOOL TakePending(const CSessionGuard& guard) override REQUIRES(GetSessionLock());
    void ApplyPending() override;
    void OnCancel() override;

    // Greys (FALSE) or enables (TRUE) the Close item of the system menu.
    void EnableCloseMenuItem(BOOL bEnable);

    LRESULT OnEnableCancel(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetCopies(WPARAM wParam, LPARAM lParam);
    LRESULT OnPrintingSignal(WPARAM wParam, LPARAM lParam);
    LRESULT OnSysCommand(WPARAM wParam, LPARAM lParam);

    BEGIN_MSG_MAP(CPrinting, CNoticeDialog)
        ON_MESSAGE(WM_LM_ENABLECANCEL, OnEnableCancel)
        ON_MESSAGE(WM_LM_COPIES, OnSetCopies)
        ON_MESSAGE(WM_LM_PRINTINGSIGNAL, OnPrintingSignal)
        ON_MESSAGE(WM_SYSCOMMAND, OnSysCommand)
    END_MSG_MAP()

private:
    // Set on the dialog's thread once the operator has given the Cancel
    // command; read by the request window's thread (command 7).
    int m_bCancelled GUARDED_BY(GetSessionLock()) = 0;
    // A value kept for the dialog before it opened.
    struct CKept {
        BOOL bSet;
        WPARAM wParam;
    };
    CKept m_keptEnable GUARDED_BY(GetSessionLock()){FALSE, 0};
    CKept m_keptCopies GUARDED_BY(GetSessionLock()){FALSE, 0};
    // Taken from the kept values by TakePending; dialog's thread only.
    CKept m_applyEnable{FALSE, 0};
    CKept m_applyCopies{FALSE, 0};
};
