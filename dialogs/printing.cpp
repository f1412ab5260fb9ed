#include "dialogs/printing.h"

#include "framework/resstring.h"
#include "resources/resource.h"

namespace {

// The copies line, string 3103 ("打印张数(%4d)").
std::wstring CopiesLine(int nCopies)
{
    return FormatResString(IDS_PRINT_COPIES, nCopies);
}

}  // namespace

CPrinting::CPrinting(const std::wstring& strTitle, int nCopies, UINT nIDTemplate, CWnd* pParentWnd)
    : CNoticeDialog(nIDTemplate, strTitle, pParentWnd), m_nCopies(nCopies)
{
}

CPrinting::~CPrinting() = default;

HWND CPrinting::EnableCancel(const CSessionGuard& guard, WPARAM wParam)
{
    HWND hwnd = GetOpenWindow(guard);
    if (!hwnd)
        m_keptEnable = {TRUE, wParam};
    return hwnd;
}

HWND CPrinting::SetCopies(const CSessionGuard& guard, WPARAM wParam)
{
    HWND hwnd = GetOpenWindow(guard);
    if (!hwnd)
        m_keptCopies = {TRUE, wParam};
    return hwnd;
}

int CPrinting::GetCancelled(const CSessionGuard&) const
{
    return m_bCancelled;
}

void CPrinting::DoDataExchange(CDataExchange* pDX)
{
    CNoticeDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

void CPrinting::OnInitTexts()
{
    SetDlgItemTextW(m_hWnd, IDC_PRINTSTATUS, LoadResString(IDS_PRINTING).c_str());
    // The whole signed count here; message 32769 shows its low 16 bits.
    SetDlgItemTextW(m_hWnd, IDC_PRINTCOPIES, CopiesLine(m_nCopies).c_str());
}

void CPrinting::OnInitNotice()
{
    m_btnCancel.EnableWindow(FALSE);
    EnableCloseMenuItem(FALSE);
}

BOOL CPrinting::TakePending(const CSessionGuard&)
{
    m_applyEnable = m_keptEnable;
    m_applyCopies = m_keptCopies;
    m_keptEnable.bSet = FALSE;
    m_keptCopies.bSet = FALSE;
    return m_applyEnable.bSet || m_applyCopies.bSet;
}

void CPrinting::ApplyPending()
{
    if (m_applyEnable.bSet)
        OnEnableCancel(m_applyEnable.wParam, 0);
    if (m_applyCopies.bSet)
        OnSetCopies(m_applyCopies.wParam, 0);
}

void CPrinting::OnCancel()
{
    // The Cancel command counts only while cancelling is possible, that is
    // while the pipeline keeps the button enabled: Esc or a close request
    // before that is no request to cancel the job.
    if (!m_btnCancel.GetSafeHwnd() || !m_btnCancel.IsWindowEnabled())
        return;
    {
        CSessionGuard guard;
        m_bCancelled = 1;
    }
    m_btnCancel.EnableWindow(FALSE);
}

void CPrinting::EnableCloseMenuItem(BOOL bEnable)
{
    if (HMENU hMenu = GetSystemMenu(FALSE))
        EnableMenuItem(hMenu, SC_CLOSE, MF_BYCOMMAND | (bEnable ? MF_ENABLED : MF_GRAYED));
}

LRESULT CPrinting::OnEnableCancel(WPARAM wParam, LPARAM)
{
    {
        CSessionGuard guard;
        if (m_bCancelled == 1)
            return 0;
    }
    if (!m_btnCancel.GetSafeHwnd())
        return 0;
    // A 32-bit truth value.
    const BOOL bEnable = static_cast<UINT>(wParam) != 0;
    m_btnCancel.EnableWindow(bEnable);
    if (bEnable)
        m_btnCancel.SetFocus();
    return 0;
}

LRESULT CPrinting::OnSetCopies(WPARAM wParam, LPARAM)
{
    // The low 16 bits, unsigned: 0 to 65535.
    const int nCopies = static_cast<int>(static_cast<WORD>(wParam & 0xFFFF));
    SetDlgItemTextW(m_hWnd, IDC_PRINTCOPIES, CopiesLine(nCopies).c_str());
    return 0;
}

LRESULT CPrinting::OnPrintingSignal(WPARAM, LPARAM)
{
    return 0;
}

LRESULT CPrinting::OnSysCommand(WPARAM wParam, LPARAM)
{
    // Alt+F4 and the close box arrive as SC_CLOSE; with the Close item
    // greyed they do nothing.
    if ((wParam & 0xFFF0) == SC_CLOSE) {
        HMENU hMenu = GetSystemMenu(FALSE);
        if (hMenu && (GetMenuState(hMenu, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED))
            return 0;
    }
    return Default();
}
