// Modal dialogs built from templates in the program's own resources, with
// controls bound to wrapper objects by DoDataExchange.
//
//   class CAskDlg : public CDialog {
//   public:
//       explicit CAskDlg(CWnd* pParent) : CDialog(IDD_ASK, pParent) {}
//       CButton m_btnAgain;
//   protected:
//       void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_AGAIN, m_btnAgain); }
//       BOOL OnInitDialog() override { CDialog::OnInitDialog(); ...; return TRUE; }
//       void OnOK() override { m_bAgain = m_btnAgain.GetCheck() == BST_CHECKED; CDialog::OnOK(); }
//       BEGIN_MSG_MAP(CAskDlg, CDialog)
//           ON_COMMAND(IDC_MORE, OnMore)
//       END_MSG_MAP()
//   };
//   INT_PTR result = CAskDlg(nullptr).DoModal();   // IDOK, IDCANCEL or -1
//
// The derived class's message map sees every message first; what it leaves
// goes to CDialog: WM_INITDIALOG to OnInitDialog, the commands IDOK and
// IDCANCEL (Enter, Esc, the close box) to OnOK and OnCancel. A message that
// nobody takes gets the platform's dialog processing, and so does a message
// whose handler calls Default().
//
// The dialog's window is subclassed as soon as it exists: its messages come
// to the object through a window procedure of its own, and the platform's
// dialog processing is what that procedure calls for the messages left over
// (the dialog class's procedure, which offers them to a dialog procedure
// that always declines).
#pragma once

#include <windows.h>

#include "framework/msgmap.h"
#include "framework/wnd.h"

class CDialog;

// The direction of one data exchange, handed to DoDataExchange.
class CDataExchange {
public:
    CDataExchange(CDialog* pDlgWnd, BOOL bSaveAndValidate) : m_pDlgWnd(pDlgWnd), m_bSaveAndValidate(bSaveAndValidate) {}

    CDialog* m_pDlgWnd;
    // TRUE: from the controls to the members; FALSE: the other way.
    BOOL m_bSaveAndValidate;
};

// Binds the control nIDC of the dialog to rControl, which does not own it.
// A wrapper already bound to that control stays as it is; one that still
// holds a window left over from an earlier run is bound anew. A control the
// template does not have leaves the wrapper unbound.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

class CDialog : public CWnd {
public:
    // nIDTemplate: the dialog template in the program's resources.
    // pParentWnd: becomes the owner of the dialog while it runs (disabled
    // while the dialog is up); null for an unowned top-level dialog.
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Runs the dialog modally on the calling thread and returns the value
    // given to EndDialog. -1, without anything created, when the template is
    // not among the resources; -1 when the window cannot be created.
    virtual INT_PTR DoModal();

    // Ends the modal run with nResult.
    void EndDialog(int nResult);

    // Runs DoDataExchange in the direction given.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    // Binds the controls (UpdateData(FALSE)); TRUE lets the platform set the
    // focus.
    virtual BOOL OnInitDialog();
    // End the dialog with IDOK and IDCANCEL.
    virtual void OnOK();
    virtual void OnCancel();

    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // The platform's dialog processing of a message.
    LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    // The dialog procedure: binds the object to its window at the first
    // message, then declines every message.
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    // The window procedure that the dialog is subclassed with.
    static LRESULT CALLBACK DialogWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void Bind(HWND hwnd);

    // TRUE once the dialog has seen WM_INITDIALOG in this run: the window and
    // its controls were created.
    BOOL m_bInitialised = FALSE;
    // The dialog class's window procedure, replaced while the object is
    // bound to the window.
    WNDPROC m_pfnDialogClassProc = nullptr;
};
