// Message boxes (commands 1 and 26): on a dialog thread of their own and
// pulled to the foreground by MsgBoxHookProc; or, while the tape-feed notice
// is open, on the request window's thread, owned by the notice.
#include "dialogs/branches/msgbox_branch.h"

#include "dialogs/dialoghooks.h"
#include "dialogs/dialogthread.h"
#include "dialogs/msgbox.h"
#include "service/session/requestfields.h"
#include "service/session/session.h"

int ShowMessageBox(CSession& session, const LMPAYLOAD_MSGBOX& payload, int32_t* pAnswer)
{
    const std::wstring title = FieldString(payload.szTitle);
    const std::wstring text = FieldString(payload.szText);

    // A feed notice that was asked for just before is waited for: the box
    // belongs in front of it, and showing the box on a thread of its own
    // would take the notice's title and hook slot from it.
    if (HWND hFeedNotice = session.WaitFeedNoticeOpen()) {
        // No hook and no thread: the platform's modal loop runs here, and
        // requests that arrive meanwhile are served from within it.
        *pAnswer = MessageBoxW(hFeedNotice, text.c_str(), title.c_str(), payload.uType);
        return 1;
    }

    session.SetTitle(title);
    session.m_strText = text;
    session.m_uMsgBoxType = payload.uType;
    if (!RunDialogThreadAndWait(&MsgBoxThreadProc, &session))
        return 0;  // no box could be shown, and nAnswer stays 0
    *pAnswer = session.m_nDlgResult;
    return 1;
}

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
