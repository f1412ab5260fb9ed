#include "dialogs/noticethreads.h"

#include <new>
#include <string>
#include <utility>
#include <vector>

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

// Dialogs built for notice threads that have not taken them over yet, each
// under its thread's id. Guarded by the session lock.
// Never destroyed: a notice thread may still look here while the process
// ends.
std::vector<std::pair<DWORD, std::unique_ptr<CNoticeDialog>>>& HandedOver()
{
    static auto* dialogs = new std::vector<std::pair<DWORD, std::unique_ptr<CNoticeDialog>>>;
    return *dialogs;
}

// Makes room in the list for one more dialog, so that handing one over
// cannot fail once its thread exists: a thread made suspended that could
// not be handed its dialog would never run nor end. The room stays until
// the dialog is handed over: only the request window's thread adds to the
// list. Throws std::bad_alloc.
void MakeRoomToHandOver(const CSessionGuard&)
{
    if (ConsumeFault(FaultPoint::NoticeHandOverNoMemory))
        throw std::bad_alloc();
    auto& dialogs = HandedOver();
    dialogs.reserve(dialogs.size() + 1);
}

// The dialog handed over to the calling thread, null when there is none.
std::unique_ptr<CNoticeDialog> TakeHandedOver(const CSessionGuard&)
{
    auto& dialogs = HandedOver();
    const DWORD dwThreadId = GetCurrentThreadId();
    for (auto it = dialogs.begin(); it != dialogs.end(); ++it) {
        if (it->first == dwThreadId) {
            std::unique_ptr<CNoticeDialog> dlg = std::move(it->second);
            dialogs.erase(it);
            return dlg;
        }
    }
    return nullptr;
}

UINT ChoosePrintingTemplate(const CSession& s)
{
    if (s.m_nNoticeCommand == LMCMD_PRINTINGEX)
        return IDD_PRINTINGEX;
    return s.m_bInstantPrint ? IDD_INSTANTPRINTING : IDD_PRINTING;
}

UINT ChooseFeedTemplate(const CSession& s)
{
    if (s.m_nNoticeCommand == LMCMD_CLEANINGNOTICE)
        return IDD_CLEANING;
    return s.m_nFeedKind == 1 ? IDD_TAPEFEEDCUT : IDD_TAPEFEED;
}

// The dialog of a new notice of this kind, from what the session holds now.
std::unique_ptr<CNoticeDialog> MakeNoticeDialog(NoticeKind kind, const CSession& s, const CSessionGuard&)
{
    switch (kind) {
    case NoticeKind::Feed:
        return std::make_unique<CTapeFeed>(s.m_strTitle, ChooseFeedTemplate(s), nullptr);
    case NoticeKind::Printing:
        return std::make_unique<CPrinting>(s.m_strTitle, s.m_nPrintCopies, ChoosePrintingTemplate(s), nullptr);
    case NoticeKind::DakokuPrint:
        return std::make_unique<CDakokuPrint>(s.m_strTitle, nullptr);
    }
    return nullptr;
}

AFX_THREADPROC NoticeThreadProc(NoticeKind kind)
{
    switch (kind) {
    case NoticeKind::Feed:
        return TapeFeedThreadProc;
    case NoticeKind::Printing:
        return PrintingThreadProc;
    case NoticeKind::DakokuPrint:
        break;
    }
    return DakokuPrintThreadProc;
}

// Stores the dialog in the entry of its kind.
void StoreEntry(CNoticeSession& s, NoticeKind kind, CNoticeDialog* pDlg)
{
    switch (kind) {
    case NoticeKind::Feed:
        s.m_pFeedDlg = static_cast<CTapeFeed*>(pDlg);
        break;
    case NoticeKind::Printing:
        s.m_pPrintingDlg = static_cast<CPrinting*>(pDlg);
        break;
    case NoticeKind::DakokuPrint:
        s.m_pDakokuPrintDlg = static_cast<CDakokuPrint*>(pDlg);
        break;
    }
}

// Clears the entry, if it still names the dialog, as the notice thread is
// done with it; so the entry never names the dialog once the object is gone.
template <class TDialog>
class CClearEntry {
public:
    CClearEntry(TDialog* CNoticeSession::*pEntry, const CNoticeDialog* pDlg) : m_pEntry(pEntry), m_pDlg(pDlg) {}
    ~CClearEntry()
    {
        CSessionGuard guard;
        CNoticeSession* pSession = CNoticeSession::GetCurrent(guard);
        if (pSession && pSession->*m_pEntry == m_pDlg)
            pSession->*m_pEntry = nullptr;
    }
    CClearEntry(const CClearEntry&) = delete;
    CClearEntry& operator=(const CClearEntry&) = delete;

private:
    TDialog* CNoticeSession::*m_pEntry;
    const CNoticeDialog* m_pDlg;
};

// The body of every notice thread: takes over the dialog that the branch
// built, first of all, so that nothing can leave it unowned; then runs it in
// the frame. A dialog closed before its window was made ends at once,
// unseen (CNoticeDialog).
template <class TDialog>
UINT RunNoticeThread(TDialog* CNoticeSession::*pEntry)
{
    std::unique_ptr<CNoticeDialog> dlg;
    {
        CSessionGuard guard;
        dlg = TakeHandedOver(guard);
    }
    if (!dlg)
        return 0;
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

}  // namespace

UINT PrintingThreadProc(LPVOID)
{
    return RunNoticeThread(&CNoticeSession::m_pPrintingDlg);
}

UINT TapeFeedThreadProc(LPVOID)
{
    return RunNoticeThread(&CNoticeSession::m_pFeedDlg);
}

UINT DakokuPrintThreadProc(LPVOID)
{
    return RunNoticeThread(&CNoticeSession::m_pDakokuPrintDlg);
}

std::unique_ptr<CWinThread> StartNoticeThread(NoticeKind kind, CNoticeSession& session)
{
    std::unique_ptr<CNoticeDialog> dlg;
    {
        CSessionGuard guard;
        dlg = MakeNoticeDialog(kind, session, guard);
        MakeRoomToHandOver(guard);
    }
    // Suspended until its dialog is in place.
    std::unique_ptr<CWinThread> thread = BeginDialogThread(NoticeThreadProc(kind), &session, CREATE_SUSPENDED);
    if (!thread)
        return nullptr;
    {
        CSessionGuard guard;
        CNoticeDialog* pDlg = dlg.get();
        pDlg->SetThreadId(thread->m_nThreadID, guard);
        HandedOver().emplace_back(thread->m_nThreadID, std::move(dlg));  // into the room made above
        StoreEntry(session, kind, pDlg);
    }
    thread->ResumeThread();
    return thread;
}
