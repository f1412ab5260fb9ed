#include "dialogs/dialogthread.h"

#include "base/faultpoint.h"
#include "framework/msgwait.h"

HWND GetForegroundOwner(const CSession* pSession)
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

std::unique_ptr<CWinThread> BeginDialogThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, DWORD dwCreateFlags)
{
    if (ConsumeFault(FaultPoint::ThreadStartFails))
        return nullptr;
    return AfxBeginThread(pfnThreadProc, pParam, THREAD_PRIORITY_NORMAL, 0, dwCreateFlags, nullptr);
}

BOOL RunDialogThreadAndWait(AFX_THREADPROC pfnThreadProc, CSession* pSession)
{
    std::unique_ptr<CWinThread> thread = BeginDialogThread(pfnThreadProc, pSession);
    if (!thread) {
        pSession->m_nDlgResult = -1;
        pSession->m_nDlgCheck = 0;
        return FALSE;
    }
    // The handle belongs to the thread object and stays valid until the
    // object goes, after the wait. The dialog thread may send to this
    // thread's windows before it can go on (activation taken from a message
    // box that this thread shows for the feed notice, which the attach-input
    // technique makes a synchronous send): those sends are answered while
    // waiting. Posted messages, requests among them, wait for the loop.
    const HANDLE hThread = thread->m_hThread.Get();
    WaitHandlingSentMessages(1, &hThread, INFINITE);
    return TRUE;
}

int AnswerConfirmation(CSession& session, AFX_THREADPROC pfnThreadProc, LMRESP_ANSWER* answer)
{
    session.m_nDlgResult = -1;
    session.m_nDlgCheck = 0;
    if (!RunDialogThreadAndWait(pfnThreadProc, &session)) {
        answer->nAnswer = -1;
        return 0;
    }

    answer->nAnswer = session.m_nDlgResult;
    session.FillIdentity(answer);
    return 1;
}
