// Message boxes (commands 1 and 26): on a dialog thread of their own
// (MsgBoxThreadProc, dialogs/msgbox.h); or, while the tape-feed notice is
// open, on the request window's thread, owned by the notice.
#include "dialogs/branches/msgboxbranch.h"

#include "dialogs/dialogthread.h"
#include "dialogs/msgbox.h"
#include "dialogs/noticesession.h"
#include "service/session/requestfields.h"

int RunMsgBox(CNoticeSession& session, const LMPAYLOAD_MSGBOX& payload, int32_t* pAnswer)
{
    session.m_bAttachForeground = 0;
    return ShowMessageBox(session, payload, pAnswer);
}

int RunMsgBoxForeground(CNoticeSession& session, const LMPAYLOAD_MSGBOX& payload, int32_t* pAnswer)
{
    session.m_bAttachForeground = 1;
    return ShowMessageBox(session, payload, pAnswer);
}

int ShowMessageBox(CNoticeSession& session, const LMPAYLOAD_MSGBOX& payload, int32_t* pAnswer)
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
