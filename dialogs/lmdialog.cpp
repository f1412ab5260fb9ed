#include "dialogs/lmdialog.h"

#include <atomic>

#include "framework/winapp.h"
#include "protocol/lmproto.h"
#include "resources/resource.h"

namespace {
std::atomic<PFN_MESSAGEBEEP> g_pfnBeep{nullptr};
}  // namespace

void SetDialogBeepForTesting(PFN_MESSAGEBEEP pfnBeep)
{
    g_pfnBeep.store(pfnBeep);
}

// LoadIconW returns a shared icon, so nothing here destroys it.
CLMDialog::CLMDialog(UINT nIDTemplate, const std::wstring& strTitle, CWnd* pParentWnd, BeepOption beep)
    : CDialog(nIDTemplate, pParentWnd),
      m_hIcon(LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDI_QSMON))),
      m_strTitle(strTitle),
      m_beep(beep)
{
}

BOOL CLMDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    SetWindowText(m_strTitle.c_str());
    OnInitTexts();
    SendMessage(WM_LM_INITIALISED, 0, 0);
    if (m_beep == BeepOnOpen) {
        // Loaded once, so the null test and the call see the same pointer even if SetDialogBeep
        // changes it meanwhile.
        PFN_MESSAGEBEEP pfnBeep = g_pfnBeep.load();
        (pfnBeep ? pfnBeep : ::MessageBeep)(0xFFFFFFFF);
    }
    return TRUE;
}

BOOL CLMDialog::OnHelpInfo(LPHELPINFO)
{
    return TRUE;
}
