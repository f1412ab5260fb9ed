#include "framework/dialog.h"

#include "framework/winapp.h"

namespace {

// The dialog whose DoModal is creating its window on this thread. The dialog
// procedure binds the window to it at the first message it receives (the
// font, before WM_INITDIALOG), so that the object knows its window before any
// hook or handler sees WM_INITDIALOG.
thread_local CDialog* t_pStarting = nullptr;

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
    // The dialog class's own procedure offers the message to DialogProc,
    // which declines it, and then gives it the platform's dialog processing.
    return m_pfnDialogClassProc ? ::CallWindowProcW(m_pfnDialogClassProc, m_hWnd, msg, wParam, lParam) : 0;
}

void CDialog::Bind(HWND hwnd)
{
    SetWindowLongPtrW(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(this));
    SetHandle(hwnd);
    m_pfnDialogClassProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CDialog::DialogWndProc)));
    if (t_pStarting == this)
        t_pStarting = nullptr;
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Once the window is subclassed, what comes here is what DialogWndProc
    // left to the platform's dialog processing: FALSE gives it that.
    if (GetWindowLongPtrW(hwnd, DWLP_USER))
        return FALSE;
    auto* self = msg == WM_INITDIALOG ? reinterpret_cast<CDialog*>(lParam) : t_pStarting;
    if (!self)
        return FALSE;
    self->Bind(hwnd);

    // The first message (the font, or WM_INITDIALOG when the template sets
    // none) was on its way to the dialog class's procedure before the
    // subclassing: it is handled here, as DialogWndProc would.
    if (msg == WM_INITDIALOG)
        self->m_bInitialised = TRUE;
    LRESULT result = 0;
    if (!self->RouteMessage(msg, wParam, lParam, &result))
        return FALSE;
    if (msg == WM_INITDIALOG)
        return static_cast<INT_PTR>(result);
    SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
    return TRUE;
}

LRESULT CALLBACK CDialog::DialogWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<CDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    if (!self)
        return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    if (msg == WM_INITDIALOG)
        self->m_bInitialised = TRUE;

    LRESULT result = 0;
    if (!self->RouteMessage(msg, wParam, lParam, &result))
        result = self->DefWindowProc(msg, wParam, lParam);

    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(self->m_pfnDialogClassProc));
        SetWindowLongPtrW(hwnd, DWLP_USER, 0);
        self->m_pfnDialogClassProc = nullptr;
        self->SetHandle(nullptr);
    }
    return result;
}
