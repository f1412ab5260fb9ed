// The braille printing notice, always on template 1007. The program's
// resources do not carry that template, so its modal run fails at once and
// nothing is shown; a build that carries it shows a notice whose controls no
// code addresses and which ends only when the program closes it.
#pragma once

#include <windows.h>

#include <string>

#include "dialogs/noticedialog.h"

class CDakokuPrint : public CNoticeDialog {
public:
    explicit CDakokuPrint(const std::wstring& strTitle, CWnd* pParentWnd = nullptr);
    ~CDakokuPrint() override;
};
