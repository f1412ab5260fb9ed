// The ink-print confirmation of command 11: OK, Cancel and the check box
// "不再显示本信息", on template 1006.
#pragma once

#include <windows.h>

#include <string>

#include "dialogs/dontshowconfirm.h"
#include "resources/resource.h"

class CSumijiCheck : public CDontShowConfirm {
public:
    explicit CSumijiCheck(const std::wstring& strTitle, CWnd* pParentWnd = nullptr)
        : CDontShowConfirm(IDD_SUMIJICHECK, strTitle, pParentWnd)
    {
    }
};

// The dialog thread of command 11: five tries, each owned by the window in
// the foreground for the first three. pParam is the request window.
UINT SumijiCheckThreadProc(LPVOID pParam);
