// The message-box thread: the box of commands 1 and 26, pulled to the
// foreground by MsgBoxHookProc.
#include "dialogs/msgbox.h"

#include <string>

#include "dialogs/dialoghooks.h"
#include "dialogs/dialogthread.h"
#include "service/session/session.h"

UINT MsgBoxThreadProc(LPVOID pParam)
{
    auto* pSession = static_cast<CSession*>(pParam);
    // The request window's thread waits for this thread: the fields it wrote
    // before starting it stay as they are until it ends.
    pSession->m_nDlgResult = 0;
    return RunDialogThread(MsgBoxHookProc, [pSession] {
        const std::wstring title = pSession->GetTitle();
        const wchar_t* text = pSession->m_strText.c_str();
        const UINT type = pSession->m_uMsgBoxType;
        if (type & MB_SETFOREGROUND) {
            // Owned by the window in the foreground while a notice is up
            // (a notice thread has been started and not yet waited for).
            HWND owner = pSession->m_pNoticeThread ? GetForegroundOwner(pSession) : nullptr;
            pSession->m_nDlgResult = MessageBoxW(owner, text, title.c_str(), type);
        }
        if (pSession->m_nDlgResult == 0)
            pSession->m_nDlgResult = MessageBoxW(nullptr, text, title.c_str(), type);
    });
}
