// The session's title: written by the request window's thread for each
// titled request, read by every dialog thread and both foreground hooks,
// notice threads included, which run alongside later requests.
#include "app/lmuiapp.h"
#include "app/mainwnd.h"

void CMainWnd::SetTitle(const std::wstring& strTitle)
{
    std::wstring copy(strTitle);
    CSingleLock lock(GetSessionLock());
    m_strTitle.swap(copy);
}

std::wstring CMainWnd::GetTitle() const
{
    CSingleLock lock(GetSessionLock());
    return m_strTitle;
}
