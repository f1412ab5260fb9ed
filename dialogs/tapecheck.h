// The tape-width confirmation that the operator sees before a label job
// prints (commands 2 and 23): "是否执行打印？", the set and the loaded tape
// width, OK, Cancel and the check box "不再显示本信息". Template 1011 adds the
// low-remaining line.
//
// Each width line shows either a number of millimetres ("%2dmm", when its
// in-mm flag is set) or the tape-width table's text for the code, or "%2dmm"
// of the code itself when the table does not list it. A table text that is
// wider than its line, measured in the line's own device context with that
// context's default font, widens the line by the shortfall, and the dialog
// grows to the right by the larger of the two lines' growths.
//
//   CTapeCheck dlg(L"Label", 263, 264, 0, 0, IDD_TAPECHECK, 0);
//   int nDontShow = 0;
//   INT_PTR result = dlg.RunModal(&nDontShow);  // IDOK, IDCANCEL or -1
#pragma once

#include <windows.h>

#include <string>

#include "dialogs/lmdialog.h"
#include "framework/button.h"
#include "framework/static.h"

class CTapeCheck : public CLMDialog {
public:
    // nIDTemplate: IDD_TAPECHECK or IDD_TAPECHECKREMAIN. bLowRemain: exactly
    // 1 shows the low-remaining line.
    CTapeCheck(const std::wstring& strTitle, int nSetWidth, int nLoadedWidth, int bSetWidthInMm,
               int bLoadedWidthInMm, UINT nIDTemplate, int bLowRemain, CWnd* pParentWnd = nullptr);

    // Runs the dialog; when pAnswer is not null, copies m_nDontShow into it
    // whatever the run gave. Returns IDOK, IDCANCEL, or -1 when the dialog
    // could not be created.
    virtual INT_PTR RunModal(int* pAnswer);

    // Loads the text that this profile's tape-width table gives nCode and
    // returns TRUE; FALSE, leaving str alone, when the table does not list it.
    BOOL LoadWidthText(int nCode, std::wstring& str) const;

    int m_nSetWidth;
    int m_nLoadedWidth;
    // 1 when the check box was ticked as the dialog ended, else 0.
    int m_nDontShow = 0;
    int m_bSetWidthInMm;
    int m_bLoadedWidthInMm;
    int m_bLowRemain;

    CButton m_btnDontShow;
    CStatic m_stSetWidth;
    CStatic m_stLoadedWidth;
    CStatic m_stLowRemain;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnInitTexts() override;
    // Both read the check box before the dialog ends.
    void OnOK() override;
    void OnCancel() override;

private:
    // Writes one width line; returns how many pixels the line grew.
    int SetWidthLine(CStatic& line, int nValue, int bInMm);
    void ReadDontShow();
};

// The dialog thread of commands 2 and 23: the tape-width confirmation built
// from the session's values, five tries, no owner. pParam is the request
// window.
UINT TapeCheckThreadProc(LPVOID pParam);
