/*
 * Copies the check box into m_nDontShow while the control still exists, because RunModal reports
 * it only after DoModal has returned.
 */
#include "dialogs/dontshowconfirm.h"

#include "resources/resource.h"

CDontShowConfirm::CDontShowConfirm(UINT nIDTemplate, const std::wstring& strTitle, CWnd* pParentWnd)
    : CLMDialog(nIDTemplate, strTitle, pParentWnd, CLMDialog::BeepOnOpen)
{
}

INT_PTR CDontShowConfirm::RunModal(int* pAnswer)
{
    INT_PTR result = DoModal();
    if (pAnswer)
        *pAnswer = m_nDontShow;
    return result;
}

void CDontShowConfirm::DoDataExchange(CDataExchange* pDX)
{
    CLMDialog::DoDataExchange(pDX);
    // ReadDontShow depends on this binding to reach the check box.
    DDX_Control(pDX, IDC_DONTSHOW, m_btnDontShow);
}

void CDontShowConfirm::OnOK()
{
    ReadDontShow();
    CLMDialog::OnOK();
}

void CDontShowConfirm::OnCancel()
{
    ReadDontShow();
    CLMDialog::OnCancel();
}

void CDontShowConfirm::ReadDontShow()
{
    // Only BST_CHECKED gives 1; an indeterminate box would count as 0.
    m_nDontShow = m_btnDontShow.GetCheck() == BST_CHECKED ? 1 : 0;
}
