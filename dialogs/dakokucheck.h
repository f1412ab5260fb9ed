// The braille (embossing) confirmation of command 10: OK, Cancel and the
// check box "不再显示本信息", on template 1005.
#pragma once

#include <windows.h>

#include <string>

#include "dialogs/dontshowconfirm.h"
#include "resources/resource.h"

class CDakokuCheck : public CDontShowConfirm {
public:
    explicit CDakokuCheck(const std::wstring& strTitle, CWnd* pParentWnd = nullptr)
        : CDontShowConfirm(IDD_DAKOKUCHECK, strTitle, pParentWnd)
    {
    }
};

// The dialog thread of command 10: five tries, each owned by the window in
// the foreground for the first three. pParam is the request window.
UINT DakokuCheckThreadProc(LPVOID pParam);
