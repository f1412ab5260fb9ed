// The braille (embossing) confirmation of command 10 and the ink-print
// confirmation of command 11: OK, Cancel and the check box "不再显示本信息",
// on templates 1005 and 1006. The two differ only in their template.
//
//   CSumijiCheck dlg(L"Label", pOwner);
//   int nDontShow = 0;
//   INT_PTR result = dlg.RunModal(&nDontShow);  // IDOK, IDCANCEL or -1
#pragma once

#include <windows.h>

#include <string>

#include "dialogs/dontshowconfirm.h"
#include "resources/resource.h"

template <UINT nIDTemplate>
class CPrintCheck : public CDontShowConfirm {
public:
    explicit CPrintCheck(const std::wstring& strTitle, CWnd* pParentWnd = nullptr)
        : CDontShowConfirm(nIDTemplate, strTitle, pParentWnd)
    {
    }
};

using CDakokuCheck = CPrintCheck<IDD_DAKOKUCHECK>;  // braille, command 10
using CSumijiCheck = CPrintCheck<IDD_SUMIJICHECK>;  // ink print, command 11

// The dialog threads of commands 10 and 11: five tries, each owned by the
// window in the foreground for the first three. pParam is the request
// window.
UINT DakokuCheckThreadProc(LPVOID pParam);
UINT SumijiCheckThreadProc(LPVOID pParam);
