#include "dialogs/noticethreads.h"

#include <new>

#include "base/faultpoint.h"
#include "dialogs/dakokuprint.h"
#include "dialogs/dialoghooks.h"
#include "dialogs/dialogthread.h"
#include "dialogs/noticesession.h"
#include "dialogs/printing.h"
#include "dialogs/tapefeed.h"
#include "protocol/lmproto.h"
#include "resources/resource.h"

namespace {

UINT ChoosePrintingTemplate(const CSession& s, const CSessionGuard& guard) REQUIRES(GetSessionLock())
{
    if (s.GetNoticeCommand(guard) == LMCMD_PRINTINGEX)
        return IDD_PRINTINGEX;
    return s.GetInstantPrint(guard) ? IDD_INSTANTPRINTING : IDD_PRINTING;
}

UINT ChooseFeedTemplate(const CSession& s, const CSessionGuard& guard) REQUIRES(GetSessionLock())
{
    if (s.GetNoticeCommand(guard) == LMCMD_CLEANINGNOTICE)
        return IDD_CLEANING;
    return s.GetFeedKind(guard) == 1 ? IDD_TAPEFEEDCUT : IDD_TAPEFEED;
}

// The dialogs of new notices, from what the session holds now.
std::unique_ptr<CTapeFeed> MakeTapeFeed(const CSession& s)
{
    CSessionGuard guard;
    return std::make_unique<CTapeFeed>(s.GetTitle(guard), ChooseFeedTemplate(s, guard), nullptr);
}

std::unique_ptr<CPrinting> MakePrinting(const CSession& s)
{
    CSessionGuard guard;
    return std::make_unique<CPrinting>(s.GetTitle(guard), s.GetPrintCopies(guard), ChoosePrintingTemplate(s, guard),
                                       nullptr);
}

std::unique_ptr<CDakokuPrint> MakeDakokuPrint(const CSession& s)
{
    CSessionGuard guard;
    return std::make_unique<CDakokuPrint>(s.GetTitle(guard), nullptr);
}

// Clears the entry, if it still names the dialog, as the notice thread is
// done with it; so the entry never names the dialog once the object is gone.
template <class TDialog>
class CClearEntry {
public:
    CClearEntry(CNoticeEntry<TDialog> CNoticeSession::*pEntry, const TDialog* pDlg) : m_pEntry(pEntry), m_pDlg(pDlg)
    {
    }
    ~CClearEntry()
    {
        CSessionGuard guard;
        if (CNoticeSession* pSession = CNoticeSession::GetCurrent(guard))
            (pSession->*m_pEntry).Forget(m_pDlg, guard);
    }
    CClearEntry(const CClearEntry&) = delete;
    CClearEntry& operator=(const CClearEntry&) = delete;

private:
    CNoticeEntry<TDialog> CNoticeSession::*m_pEntry;
    const TDialog* m_pDlg;
};

// The body of every notice thread: takes over the dialog that its start
// handed it, first of all, so that nothing can leave it unowned; then runs
// it in the frame. A dialog closed before its window was made ends at once,
// unseen (CNoticeDialog).
template <class TDialog>
UINT RunNoticeThread(LPVOID pDialog, CNoticeEntry<TDialog> CNoticeSession::*pEntry)
{
    std::unique_ptr<TDialog> dlg(static_cast<TDialog*>(pDialog));
    CClearEntry<TDialog> clear(pEntry, dlg.get());
    return RunDialogThread(DialogHookProc, [&dlg] {
        if (const unsigned ms = FaultValue(FaultPoint::NoticeStartHold))
            Sleep(ms);
        {
            CSessionGuard guard;
            if (!CNoticeSession::GetCurrent(guard))
                return;
        }
        dlg->DoModal();  // its result is not used
    });
}

// Starts the notice's thread with its dialog as the thread's parameter and
// puts the dialog in its entry. The start carries the dialog to the thread:
// when it finds no memory it throws std::bad_alloc before any thread exists,
// and the dialog goes with this frame. The thread is made suspended until
// its dialog is in its entry, and owns the dialog from its first step: so a
// thread that exists has its dialog, and clears the entry as it ends.
template <class TDialog>
std::unique_ptr<CWinThread> StartNotice(CNoticeSession& session, std::unique_ptr<TDialog> dlg,
                                        AFX_THREADPROC pfnThreadProc, CNoticeEntry<TDialog> CNoticeSession::*pEntry)
{
    if (ConsumeFault(FaultPoint::NoticeHandOverNoMemory))
        throw std::bad_alloc();
    std::unique_ptr<CWinThread> thread = BeginDialogThread(pfnThreadProc, dlg.get(), CREATE_SUSPENDED);
    if (!thread)
        return nullptr;
    TDialog* pDlg = dlg.release();  // the thread's from here on
    {
        CSessionGuard guard;
        pDlg->SetThreadId(thread->m_nThreadID, guard);
        (session.*pEntry).Set(pDlg, guard);
    }
    thread->ResumeThread();
    return thread;
}

}  // namespace

UINT PrintingThreadProc(LPVOID pDialog)
{
    return RunNoticeThread(pDialog, &CNoticeSession::m_pPrintingDlg);
}

UINT TapeFeedThreadProc(LPVOID pDialog)
{
    return RunNoticeThread(pDialog, &CNoticeSession::m_pFeedDlg);
}

UINT DakokuPrintThreadProc(LPVOID pDialog)
{
    return RunNoticeThread(pDialog, &CNoticeSession::m_pDakokuPrintDlg);
}

std::unique_ptr<CWinThread> StartNoticeThread(NoticeKind kind, CNoticeSession& session)
{
    switch (kind) {
    case NoticeKind::Feed:
        return StartNotice(session, MakeTapeFeed(session), TapeFeedThreadProc, &CNoticeSession::m_pFeedDlg);
    case NoticeKind::Printing:
        return StartNotice(session, MakePrinting(session), PrintingThreadProc, &CNoticeSession::m_pPrintingDlg);
    case NoticeKind::DakokuPrint:
        break;
    }
    return StartNotice(session, MakeDakokuPrint(session), DakokuPrintThreadProc, &CNoticeSession::m_pDakokuPrintDlg);
}
