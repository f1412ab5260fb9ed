#include "dialogs/notice_threads.h"

#include <string>

#include "base/faultpoint.h"
#include "base/handle.h"
#include "dialogs/dakokuprint.h"
#include "dialogs/dialoghooks.h"
#include "dialogs/dialogthread.h"
#include "dialogs/printing.h"
#include "dialogs/tapefeed.h"
#include "framework/msgwait.h"
#include "protocol/lmproto.h"
#include "resources/resource.h"
#include "service/session.h"

namespace {

// The notice thread whose start a branch is waiting for, and the event that
// tells the branch the thread has stored its dialog. Guarded by the session
// lock; null when no branch waits.
struct StartWait {
    DWORD dwThreadId;
    HANDLE hStored;
};
StartWait* g_pStartWait = nullptr;

// What a notice thread reads from the session as it starts.
struct NoticeSettings {
    std::wstring strTitle;
    int nNoticeCommand = 0;
    int nFeedKind = 0;
    int bInstantPrint = 0;
    int nPrintCopies = 0;
};

// FALSE when the session is gone (the process is ending).
BOOL ReadNoticeSettings(NoticeSettings* pSettings)
{
    CSessionGuard guard;
    const CSession* pSession = guard.GetSession();
    if (!pSession)
        return FALSE;
    pSettings->strTitle = pSession->m_strTitle;
    pSettings->nNoticeCommand = pSession->m_nNoticeCommand;
    pSettings->nFeedKind = pSession->m_nFeedKind;
    pSettings->bInstantPrint = pSession->m_bInstantPrint;
    pSettings->nPrintCopies = pSession->m_nPrintCopies;
    return TRUE;
}

UINT ChoosePrintingTemplate(const NoticeSettings& s)
{
    if (s.nNoticeCommand == LMCMD_PRINTINGEX)
        return IDD_PRINTINGEX;
    return s.bInstantPrint ? IDD_INSTANTPRINTING : IDD_PRINTING;
}

UINT ChooseFeedTemplate(const NoticeSettings& s)
{
    if (s.nNoticeCommand == LMCMD_CLEANINGNOTICE)
        return IDD_CLEANING;
    return s.nFeedKind == 1 ? IDD_TAPEFEEDCUT : IDD_TAPEFEED;
}

// The dialog's session entry for the scope of its modal run: set on
// construction, cleared on destruction if it still names the dialog (a newer
// notice of the same kind may have taken it, or a close operation may have
// cleared it already). Whatever happens, the entry never names the dialog
// once the object is gone.
template <class TDialog>
class CNoticeEntry {
public:
    CNoticeEntry(TDialog* CSession::*pEntry, TDialog& dlg) : m_pEntry(pEntry), m_dlg(dlg)
    {
        CSessionGuard guard;
        if (CSession* pSession = guard.GetSession()) {
            pSession->*m_pEntry = &m_dlg;
            m_bStored = TRUE;
        }
        if (g_pStartWait && g_pStartWait->dwThreadId == GetCurrentThreadId())
            SetEvent(g_pStartWait->hStored);
    }
    ~CNoticeEntry()
    {
        CSessionGuard guard;
        CSession* pSession = guard.GetSession();
        if (pSession && pSession->*m_pEntry == &m_dlg)
            pSession->*m_pEntry = nullptr;
    }
    CNoticeEntry(const CNoticeEntry&) = delete;
    CNoticeEntry& operator=(const CNoticeEntry&) = delete;

    // FALSE when there was no session to store the dialog in.
    BOOL IsStored() const { return m_bStored; }

private:
    TDialog* CSession::*m_pEntry;
    TDialog& m_dlg;
    BOOL m_bStored = FALSE;
};

// The body of every notice thread: reads the settings, builds the dialog
// with makeDialog(settings), which returns it by value, and runs it while the
// session entry names it.
template <class TDialog, class MakeDialog>
UINT RunNoticeThread(TDialog* CSession::*pEntry, MakeDialog makeDialog)
{
    return RunDialogThread(DialogHookProc, [pEntry, &makeDialog] {
        NoticeSettings s;
        if (!ReadNoticeSettings(&s))
            return;
        if (const unsigned ms = FaultValue(FaultPoint::NoticeStartHold))
            Sleep(ms);
        TDialog dlg = makeDialog(s);
        CNoticeEntry<TDialog> entry(pEntry, dlg);
        if (entry.IsStored())
            dlg.DoModal();  // its result is not used
    });
}

}  // namespace

UINT PrintingThreadProc(LPVOID)
{
    return RunNoticeThread(&CSession::m_pPrintingDlg, [](const NoticeSettings& s) {
        return CPrinting(s.strTitle, s.nPrintCopies, ChoosePrintingTemplate(s), nullptr);
    });
}

UINT TapeFeedThreadProc(LPVOID)
{
    return RunNoticeThread(&CSession::m_pFeedDlg, [](const NoticeSettings& s) {
        return CTapeFeed(s.strTitle, ChooseFeedTemplate(s), nullptr);
    });
}

UINT DakokuPrintThreadProc(LPVOID)
{
    return RunNoticeThread(&CSession::m_pDakokuPrintDlg,
                           [](const NoticeSettings& s) { return CDakokuPrint(s.strTitle, nullptr); });
}

std::unique_ptr<CWinThread> StartNoticeThread(AFX_THREADPROC pfnThreadProc, CSession* pSession)
{
    CHandle stored(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    // Suspended until the wait is registered under the thread's id.
    std::unique_ptr<CWinThread> thread = BeginDialogThread(pfnThreadProc, pSession, CREATE_SUSPENDED);
    if (!thread)
        return nullptr;
    StartWait wait{thread->m_nThreadID, stored.Get()};
    if (stored.IsValid()) {
        CSessionGuard guard;
        g_pStartWait = &wait;
    }
    thread->ResumeThread();
    if (stored.IsValid()) {
        const HANDLE handles[2] = {stored.Get(), thread->m_hThread.Get()};
        WaitHandlingSentMessages(2, handles, kNoticeStartLimitMs);
        CSessionGuard guard;
        g_pStartWait = nullptr;
    }
    return thread;
}

BOOL IsNoticeThreadHeldOpen(const CSession& session)
{
    if (!session.m_pNoticeThread)
        return FALSE;
    const DWORD dwThreadId = session.m_pNoticeThread->m_nThreadID;
    CSessionGuard guard;
    const CNoticeDialog* notices[] = {session.m_pFeedDlg, session.m_pPrintingDlg, session.m_pDakokuPrintDlg};
    for (const CNoticeDialog* pDlg : notices) {
        if (pDlg && pDlg->GetThreadId() == dwThreadId && !pDlg->IsCloseRequested(guard))
            return TRUE;
    }
    return FALSE;
}
