// Session operations shared by several branches.
#include "app/mainwnd.h"

// The notice dialogs come with their own change; until then there is
// nothing open to close.
void CMainWnd::CloseFeedNotice() {}
void CMainWnd::ClosePrintingDialog() {}
void CMainWnd::CloseDakokuPrintNotice() {}
BOOL CMainWnd::IsFeedNoticeWindow(HWND) const { return FALSE; }
HWND CMainWnd::GetFeedNoticeWindow() const { return nullptr; }

void CMainWnd::WaitNoticeThread()
{
    if (m_pNoticeThread) {
        m_pNoticeThread->Wait(INFINITE);
        m_pNoticeThread.reset();
    }
}
