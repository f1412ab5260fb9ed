// The resume question of command 15: "打印机将从停止位置恢复打印。" /
// "是否继续打印？", the page the printer will resume from, and the buttons
// "恢复打印" (the default, so also Enter) and "取消" (also Esc). The template
// has no close box. Either button ends the dialog with IDCANCEL; the answer
// travels in m_nAnswer only. The dialog does not beep.
//
//   CReprintConfirm dlg(L"Label", 3);   // shows "从第    3 页恢复打印"
//   int nAnswer = 0;
//   dlg.RunModal(&nAnswer);             // 1 resume, 2 cancel, -1 not shown
#pragma once

#include <windows.h>

#include <string>

#include "dialogs/lmdialog.h"
#include "resources/resource.h"

class CReprintConfirm : public CLMDialog {
public:
    // What m_nAnswer holds until a button sets it: the dialog was never
    // answered, because it could not be created.
    static constexpr int kNoAnswer = -1;
    static constexpr int kResume = 1;
    static constexpr int kCancel = 2;

    CReprintConfirm(const std::wstring& strTitle, int nPage, CWnd* pParentWnd = nullptr);

    // Runs the dialog; when pAnswer is not null, copies m_nAnswer into it
    // whatever the run gave. Returns IDCANCEL, or -1 when the dialog could
    // not be created.
    virtual INT_PTR RunModal(int* pAnswer);

    // The page to resume from.
    int m_nPage;
    // kResume or kCancel, set by the button that ends the dialog.
    int m_nAnswer = kNoAnswer;

protected:
    // Writes the resume-page line into control 2013.
    void OnInitTexts() override;
    // "取消" and Esc.
    void OnCancel() override;
    // "恢复打印" and Enter.
    void OnResume();

    BEGIN_MSG_MAP(CReprintConfirm, CLMDialog)
        ON_COMMAND(IDC_RESUME, OnResume)
    END_MSG_MAP()
};

// The dialog thread of command 15: the resume question with the session's
// title and page, one try, no owner; the answer goes to m_nReprintAnswer.
// pParam is the request window.
UINT ReprintConfirmThreadProc(LPVOID pParam);
