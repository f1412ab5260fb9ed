#include "dialogs/dialogthread.h"

HWND GetForegroundOwner(const CMainWnd* pSession)
{
    HWND foreground = GetForegroundWindow();
    if (!foreground)
        return nullptr;
    HWND requestWnd = pSession ? pSession->GetSafeHwnd() : nullptr;
    if (requestWnd &&
        GetWindowThreadProcessId(foreground, nullptr) == GetWindowThreadProcessId(requestWnd, nullptr))
        return nullptr;
    return foreground;
}

BOOL RunDialogThreadAndWait(AFX_THREADPROC pfnThreadProc, CMainWnd* pSession)
{
    std::unique_ptr<CWinThread> thread =
        AfxBeginThread(pfnThreadProc, pSession, THREAD_PRIORITY_NORMAL, 0, 0, nullptr);
    if (!thread) {
        pSession->m_nDlgResult = -1;
        pSession->m_nDlgCheck = 0;
        return FALSE;
    }
    // The handle belongs to the thread object and stays valid until the
    // object goes, after the wait.
    thread->Wait(INFINITE);
    return TRUE;
}

int AnswerConfirmation(CMainWnd& session, AFX_THREADPROC pfnThreadProc, LMRESP_ANSWER* answer)
{
    session.m_nDlgResult = -1;
    session.m_nDlgCheck = 0;
    RunDialogThreadAndWait(pfnThreadProc, &session);

    answer->nAnswer = session.m_nDlgResult;
    session.FillIdentity(answer);
    return 1;
}
