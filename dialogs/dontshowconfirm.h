// A confirmation that the operator answers with OK or Cancel and that offers
// the check box "不再显示本信息" (2003). Whichever button ends it, the dialog
// first records whether the box was ticked, so a ticked box counts with
// Cancel as well as with OK. It beeps as it opens.
//
// The braille and the ink-print confirmations are this dialog on their own
// templates (dialogs/printchecks.h):
//
//   CDakokuCheck dlg(L"Label", pOwner);
//   int nDontShow = 0;
//   INT_PTR result = dlg.RunModal(&nDontShow);  // IDOK, IDCANCEL or -1
#pragma once

#include <windows.h>

#include <string>

#include "dialogs/lmdialog.h"
#include "framework/button.h"

class CDontShowConfirm : public CLMDialog {
public:
    // Runs the dialog; when pAnswer is not null, copies m_nDontShow into it
    // whatever the run gave. Returns IDOK, IDCANCEL, or -1 when the dialog
    // could not be created (then the answer is 0).
    virtual INT_PTR RunModal(int* pAnswer);

    // 1 when the check box was ticked as the dialog ended, else 0; 0 until
    // the dialog ends.
    int m_nDontShow = 0;
    CButton m_btnDontShow;

protected:
    // nIDTemplate must offer the check box 2003 and the buttons IDOK and
    // IDCANCEL. pParentWnd owns the dialog while it runs; null for none.
    CDontShowConfirm(UINT nIDTemplate, const std::wstring& strTitle, CWnd* pParentWnd);

    void DoDataExchange(CDataExchange* pDX) override;
    // Both read the check box before the dialog ends.
    void OnOK() override;
    void OnCancel() override;

private:
    void ReadDontShow();
};
