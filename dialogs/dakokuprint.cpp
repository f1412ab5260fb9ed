/*
 * Ties the shared notice dialog to the braille template, adding no behaviour.
 */
#include "dialogs/dakokuprint.h"

#include "resources/resource.h"

CDakokuPrint::CDakokuPrint(const std::wstring& strTitle, CWnd* pParentWnd)
    : CNoticeDialog(IDD_DAKOKUPRINT, strTitle, pParentWnd)
{
}

CDakokuPrint::~CDakokuPrint() = default;
