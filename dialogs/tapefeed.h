// The tape feed notice: tape is being fed (template 1002), fed and cut
// (1003), or the printer is cleaning (1010). Its texts are the template's
// own; it has no button and no system menu, and it ends only when the
// program closes it (message 1126).
#pragma once

#include <windows.h>

#include <string>

#include "dialogs/noticedialog.h"

class CTapeFeed : public CNoticeDialog {
public:
    CTapeFeed(const std::wstring& strTitle, UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CTapeFeed() override;
};
