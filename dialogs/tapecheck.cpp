/*
 * Shows the set and loaded tape widths and records whether the check box was ticked. As the dialog
 * opens, OnInitTexts fills both width lines through SetWidthLine, which widens a line too narrow
 * for its text and reports the growth so that the dialog can follow. OK and Cancel both store the
 * tick before ending the dialog, and RunModal hands it out separately from the button result.
 */
#include "dialogs/tapecheck.h"

#include "dialogs/dialoghooks.h"
#include "dialogs/dialogthread.h"
#include "dialogs/tapewidth.h"
#include "framework/clientdc.h"
#include "framework/resstring.h"
#include "resources/resource.h"
#include "service/session/session.h"

CTapeCheck::CTapeCheck(const std::wstring& strTitle, int nSetWidth, int nLoadedWidth, int bSetWidthInMm,
                       int bLoadedWidthInMm, UINT nIDTemplate, int bLowRemain, CWnd* pParentWnd)
    : CLMDialog(nIDTemplate, strTitle, pParentWnd, CLMDialog::BeepOnOpen),
      m_nSetWidth(nSetWidth),
      m_nLoadedWidth(nLoadedWidth),
      m_bSetWidthInMm(bSetWidthInMm),
      m_bLoadedWidthInMm(bLoadedWidthInMm),
      m_bLowRemain(bLowRemain)
{
}

INT_PTR CTapeCheck::RunModal(int* pAnswer)
{
    INT_PTR result = DoModal();
    if (pAnswer)
        *pAnswer = m_nDontShow;
    return result;
}

BOOL CTapeCheck::LoadWidthText(int nCode, std::wstring& str) const
{
    // The leading :: reaches the table lookup in tapewidth; without it the member's own name would
    // hide that function.
    return ::LoadWidthText(GetTapeWidthTable(), nCode, str);
}

void CTapeCheck::DoDataExchange(CDataExchange* pDX)
{
    CLMDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DONTSHOW, m_btnDontShow);
    DDX_Control(pDX, IDC_SETWIDTH, m_stSetWidth);
    DDX_Control(pDX, IDC_LOADEDWIDTH, m_stLoadedWidth);
    DDX_Control(pDX, IDC_LOWREMAIN, m_stLowRemain);
}

void CTapeCheck::OnInitTexts()
{
    int nLargestGrowth = 0;
    int nGrowth = SetWidthLine(m_stSetWidth, m_nSetWidth, m_bSetWidthInMm);
    if (nGrowth > nLargestGrowth)
        nLargestGrowth = nGrowth;
    nGrowth = SetWidthLine(m_stLoadedWidth, m_nLoadedWidth, m_bLoadedWidthInMm);
    if (nGrowth > nLargestGrowth)
        nLargestGrowth = nGrowth;

    // The lines are measured separately and only the larger growth counts: growths of 12 and 30
    // pixels widen the dialog by 30, not 42.
    if (nLargestGrowth > 0) {
        // The dialog grows to the right; its left and top edges stay.
        RECT rect{};
        GetWindowRect(&rect);
        rect.right += nLargestGrowth;
        MoveWindow(rect, TRUE);
    }

    if (m_bLowRemain == 1)
        m_stLowRemain.SetWindowText(LoadResString(IDS_LOW_REMAIN).c_str());
}

int CTapeCheck::SetWidthLine(CStatic& line, int nValue, int bInMm)
{
    if (bInMm) {
        line.SetWindowText(FormatResString(IDS_WIDTH_MM, nValue).c_str());
        return 0;
    }

    std::wstring text;
    // A failed lookup leaves text empty, so the code itself is formatted: 309, absent from the
    // standard table, reads as 309mm.
    if (!LoadWidthText(nValue, text))
        text = FormatResString(IDS_WIDTH_CODE_MM, nValue);

    int nGrowth = 0;
    RECT rect{};
    if (line.m_hWnd && ::GetWindowRect(line.m_hWnd, &rect)) {
        // Measured in the line's own device context as it comes, with no font
        // selected: the context's default font, not the dialog's.
        SIZE extent{};
        CClientDC dc(&line);
        const LONG width = rect.right - rect.left;
        if (dc.GetTextExtent(text, &extent) && width < extent.cx) {
            nGrowth = static_cast<int>(extent.cx - width);
            // GetWindowRect gave screen coordinates, but a child control is moved in the dialog's
            // client coordinates.
            ScreenToClient(&rect);
            rect.right += nGrowth;
            line.MoveWindow(rect, TRUE);
        }
    }
    line.SetWindowText(text.c_str());
    return nGrowth;
}

void CTapeCheck::ReadDontShow()
{
    // Only BST_CHECKED counts as ticked; an indeterminate box gives 0.
    m_nDontShow = m_btnDontShow.GetCheck() == BST_CHECKED ? 1 : 0;
}

void CTapeCheck::OnOK()
{
    ReadDontShow();
    EndDialog(IDOK);
}

void CTapeCheck::OnCancel()
{
    ReadDontShow();
    EndDialog(IDCANCEL);
}

UINT TapeCheckThreadProc(LPVOID pParam)
{
    auto* pSession = static_cast<CSession*>(pParam);
    // The inner lambda builds a new dialog from the session's current values each time it is
    // called, with the parent it is handed.
    return RunDialogThread(DialogHookProc, [pSession] {
        RunConfirmTries(pSession, ConfirmParent::None, [pSession](CWnd* pParent) {
            return CTapeCheck(pSession->GetTitle(), pSession->m_nSetWidth, pSession->m_nLoadedWidth,
                              pSession->m_bSetWidthInMm, pSession->m_bLoadedWidthInMm,
                              static_cast<UINT>(pSession->m_nCheckTemplate), pSession->m_bLowRemain, pParent);
        });
    });
}
