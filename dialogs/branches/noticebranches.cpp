// The branches of the progress and notice dialogs: commands 3 and 22 (feed
// and cleaning notices), 5, 13 and 24 (printing dialog), 6, 7, 14 and 25
// (messages to the printing dialog) and 12 (braille printing notice). None
// of them waits for the operator; each answers nResult 1, or 0 when the
// notice's thread could not be started.
#include "dialogs/branches/noticebranches.h"

#include "dialogs/noticesession.h"
#include "dialogs/noticethreads.h"
#include "dialogs/printing.h"
#include "service/session/requestfields.h"

namespace {

// Starts the notice thread of this kind and keeps it as the last notice
// thread; the branch's nResult. When no thread could be started, the request
// is not carried out (0) and the session names no notice thread: the one
// before is no longer the last, and nothing waits for it.
int StartAndKeepNoticeThread(CNoticeSession& session, NoticeKind kind)
{
    session.m_pNoticeThread = StartNoticeThread(kind, session);
    return session.m_pNoticeThread ? 1 : 0;
}

// Sends msg to the printing dialog if one is open; an update that comes
// before its window is open is kept by the dialog (keep), and a message
// without effect (keep null) is then dropped.
void SendToPrintingDialog(CNoticeSession& session, UINT msg, int32_t nWParam,
                          HWND (CPrinting::*keep)(const CSessionGuard&, WPARAM))
{
    const WPARAM wParam = static_cast<WPARAM>(nWParam);
    HWND target = nullptr;
    {
        CSessionGuard guard;
        CPrinting* pDlg = session.m_pPrintingDlg.Get(guard);
        if (!pDlg)
            return;
        target = keep ? (pDlg->*keep)(guard, wParam) : pDlg->GetOpenWindow(guard);
    }
    if (target)
        ::SendMessageW(target, msg, wParam, 0);
}

}  // namespace

int RunFeedNotice(CNoticeSession& session, int32_t command, const LMPAYLOAD_PARAMS& payload)
{
    session.SetTitle(FieldString(payload.szTitle));
    {
        CSessionGuard guard;
        session.SetFeedKind(payload.nParam1, guard);
        session.SetNoticeCommand(command, guard);
    }
    if (payload.nParam2 == 0)
        return StartAndKeepNoticeThread(session, NoticeKind::Feed);
    session.CloseFeedNotice();
    return 1;
}

int RunPrinting(CNoticeSession& session, int32_t command, const LMPAYLOAD_PARAMS& payload)
{
    session.SetTitle(FieldString(payload.szTitle));
    {
        CSessionGuard guard;
        if (command == LMCMD_INSTANTPRINTING) {
            // The count stays what the last command 5 or 24 left.
            session.SetInstantPrint(1, guard);
        } else {
            session.SetPrintCopies(payload.nParam2, guard);
            session.SetInstantPrint(0, guard);
        }
        session.SetNoticeCommand(command, guard);
    }
    return StartAndKeepNoticeThread(session, NoticeKind::Printing);
}

int RunEnableCancel(CNoticeSession& session, const LMPAYLOAD_FORWARD& payload)
{
    SendToPrintingDialog(session, WM_LM_ENABLECANCEL, payload.nWParam, &CPrinting::EnableCancel);
    return 1;
}

int RunGetCancel(CNoticeSession& session, LMRESP_STATUS* status)
{
    CSessionGuard guard;
    if (const CPrinting* pDlg = session.m_pPrintingDlg.Get(guard))
        status->nStatus = pDlg->GetCancelled(guard);
    return 1;
}

int RunSetCopies(CNoticeSession& session, const LMPAYLOAD_FORWARD& payload)
{
    SendToPrintingDialog(session, WM_LM_COPIES, payload.nWParam, &CPrinting::SetCopies);
    return 1;
}

int RunPrintingSignal(CNoticeSession& session, const LMPAYLOAD_FORWARD& payload)
{
    SendToPrintingDialog(session, WM_LM_PRINTINGSIGNAL, payload.nWParam, nullptr);
    return 1;
}

int RunDakokuPrint(CNoticeSession& session)
{
    // The printing dialog just closed is gone before the braille notice
    // starts. A feed or braille notice that the last notice thread still
    // shows stays up (a later request closes it as usual).
    session.ClosePrintingDialog();
    session.WaitNoticeThread();
    return StartAndKeepNoticeThread(session, NoticeKind::DakokuPrint);
}
