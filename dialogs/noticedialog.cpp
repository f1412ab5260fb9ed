#include "dialogs/noticedialog.h"

CNoticeDialog::CNoticeDialog(UINT nIDTemplate, const std::wstring& strTitle, CWnd* pParentWnd)
    : CLMDialog(nIDTemplate, strTitle, pParentWnd), m_hOpened(CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
}

void CNoticeDialog::SetThreadId(DWORD dwThreadId, const CSessionGuard&)
{
    m_dwThreadId = dwThreadId;
}

CHandle CNoticeDialog::DuplicateOpenedEvent(const CSessionGuard&) const
{
    HANDLE hCopy = nullptr;
    if (!m_hOpened.IsValid() || !DuplicateHandle(GetCurrentProcess(), m_hOpened.Get(), GetCurrentProcess(), &hCopy,
                                                  SYNCHRONIZE, FALSE, 0))
        return CHandle();
    return CHandle(hCopy);
}

HWND CNoticeDialog::RequestClose(const CSessionGuard&)
{
    m_bCloseRequested = TRUE;
    return m_hWndOpen;
}

HWND CNoticeDialog::GetOpenWindow(const CSessionGuard&) const
{
    return m_hWndOpen;
}

BOOL CNoticeDialog::IsCloseRequested(const CSessionGuard&) const
{
    return m_bCloseRequested;
}

BOOL CNoticeDialog::OnInitDialog()
{
    BOOL bClose;
    {
        CSessionGuard guard;
        bClose = m_bCloseRequested;
    }
    if (bClose) {
        // Closed before its window existed: end without taking the
        // foreground or showing anything.
        EndDialog(IDOK);
        return TRUE;
    }

    CLMDialog::OnInitDialog();
    OnInitNotice();

    // Apply what was kept for the notice, then open it for requests: what
    // comes from then on is a message to the window, newer than anything
    // applied here. More can be kept while a round is being applied, so the
    // rounds go on until nothing is left, and the notice opens in the same
    // hold of the lock as the last look.
    for (;;) {
        {
            CSessionGuard guard;
            if (!TakePending(guard)) {
                m_hWndOpen = m_hWnd;
                bClose = m_bCloseRequested;
                break;
            }
        }
        ApplyPending();
    }
    if (m_hOpened.IsValid())
        SetEvent(m_hOpened.Get());
    if (bClose)
        EndDialog(IDOK);
    return TRUE;
}

LRESULT CNoticeDialog::OnCloseNotice(WPARAM, LPARAM)
{
    EndDialog(IDOK);
    return 0;
}
