#include "framework/dialog.h"

#include "framework/winapp.h"

namespace {

// The dialog whose DoModal is creating its window on this thread. The dialog
// procedure binds the window to it at the first message it receives (the
// font, before WM_INITDIALOG), so that the object knows its window before any
// hook or handler sees WM_INITDIALOG.
thread_local CDialog* t_pStarting = nullptr;

// Messages whose result the dialog procedure returns itself instead of
// through DWLP_MSGRESULT.
bool ReturnsResultDirectly(UINT msg)
{
    switch (msg) {
    case WM_INITDIALOG:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
        return true;
    default:
        return false;
    }
}

}  // namespace

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    HWND hDlg = pDX->m_pDlgWnd->m_hWnd;
    HWND hCtrl = hDlg ? ::GetDlgItem(hDlg, nIDC) : nullptr;
    if (!hCtrl || rControl.m_hWnd == hCtrl)
        return;
    rControl.Detach();
    rControl.Attach(hCtrl);
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal()
{
    HINSTANCE hInst = AfxGetInstanceHandle();
    LPCWSTR name = MAKEINTRESOURCEW(m_nIDTemplate);
    if (!FindResourceW(hInst, name, RT_DIALOG))
        return -1;

    HWND owner = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr;
    m_bInitialised = FALSE;
    CDialog* previous = t_pStarting;
    t_pStarting = this;
    INT_PTR result = DialogBoxParamW(hInst, name, owner, &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
    t_pStarting = previous;
    // The window is gone whatever happened; an object that never saw
    // WM_INITDIALOG had no window to show (an owner that is no window any
    // more, a control that could not be created, no memory).
    SetHandle(nullptr);
    return m_bInitialised ? result : -1;
}

void CDialog::EndDialog(int nResult)
{
    ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

BOOL CDialog::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (msg) {
    case WM_INITDIALOG:
        *pResult = OnInitDialog();
        return TRUE;
    case WM_COMMAND:
        // From the button (BN_CLICKED, 0) or an accelerator (1).
        if (HIWORD(wParam) <= 1) {
            if (LOWORD(wParam) == IDOK) {
                OnOK();
                *pResult = 0;
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                OnCancel();
                *pResult = 0;
                return TRUE;
            }
        }
        break;
    default:
        break;
    }
    return CWnd::OnWndMsg(msg, wParam, lParam, pResult);
}

LRESULT CDialog::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    DefaultCall saved = m_default;
    m_default = {TRUE, msg, wParam, lParam};
    LRESULT result = DefDlgProcW(m_hWnd, msg, wParam, lParam);
    m_default = saved;
    return result;
}

void CDialog::Bind(HWND hwnd)
{
    SetWindowLongPtrW(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(this));
    SetHandle(hwnd);
    if (t_pStarting == this)
        t_pStarting = nullptr;
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<CDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    if (!self) {
        self = msg == WM_INITDIALOG ? reinterpret_cast<CDialog*>(lParam) : t_pStarting;
        if (!self)
            return FALSE;
        self->Bind(hwnd);
    }

    if (self->m_default.bActive && self->m_default.msg == msg && self->m_default.wParam == wParam &&
        self->m_default.lParam == lParam) {
        // Our own Default() call coming back: let the platform process it.
        self->m_default.bActive = FALSE;
        return FALSE;
    }

    if (msg == WM_INITDIALOG)
        self->m_bInitialised = TRUE;

    LRESULT result = 0;
    BOOL handled = self->RouteMessage(msg, wParam, lParam, &result);

    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, DWLP_USER, 0);
        self->SetHandle(nullptr);
        return FALSE;
    }
    if (!handled)
        return FALSE;
    if (ReturnsResultDirectly(msg))
        return static_cast<INT_PTR>(result);
    SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
    return TRUE;
}
