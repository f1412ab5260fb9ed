/*
 * Asks whether a stopped print should resume and passes the choice back to the session. The thread
 * procedure builds the dialog from the session's title and page, a button handler stores the
 * choice and ends the dialog, and RunModal copies it out after DoModal returns.
 */
#include "dialogs/reprintconfirm.h"

#include "dialogs/dialoghooks.h"
#include "dialogs/dialogthread.h"
#include "framework/resstring.h"
#include "service/session/session.h"

CReprintConfirm::CReprintConfirm(const std::wstring& strTitle, int nPage, CWnd* pParentWnd)
    : CLMDialog(IDD_REPRINTCONFIRM, strTitle, pParentWnd, CLMDialog::NoBeep), m_nPage(nPage)
{
}

INT_PTR CReprintConfirm::RunModal(int* pAnswer)
{
    INT_PTR result = DoModal();
    // A dialog that was never created delivers kNoAnswer (-1) here, replacing the caller's old
    // value.
    if (pAnswer)
        *pAnswer = m_nAnswer;
    return result;
}

void CReprintConfirm::OnInitTexts()
{
    ::SetDlgItemTextW(m_hWnd, IDC_RESUMEPAGE, FormatResString(IDS_RESUME_PAGE, m_nPage).c_str());
}

void CReprintConfirm::OnCancel()
{
    m_nAnswer = kCancel;
    EndDialog(IDCANCEL);
}

void CReprintConfirm::OnResume()
{
    m_nAnswer = kResume;
    EndDialog(IDCANCEL);
}

UINT ReprintConfirmThreadProc(LPVOID pParam)
{
    auto* pSession = static_cast<CSession*>(pParam);
    return RunDialogThread(DialogHookProc, [pSession] {
        CReprintConfirm dlg(pSession->GetTitle(), pSession->m_nResumePage);
        // Both buttons end the dialog with IDCANCEL: only the answer counts.
        dlg.RunModal(&pSession->m_nReprintAnswer);
    });
}
