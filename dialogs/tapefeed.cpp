/*
 * Passes the caller's template, title and parent unchanged to CNoticeDialog.
 */
#include "dialogs/tapefeed.h"

CTapeFeed::CTapeFeed(const std::wstring& strTitle, UINT nIDTemplate, CWnd* pParentWnd)
    : CNoticeDialog(nIDTemplate, strTitle, pParentWnd)
{
}

CTapeFeed::~CTapeFeed() = default;
