// Commands 10, 11 and 15: the braille and ink-print confirmations and the
// resume question, each asked on a dialog thread of its own while the
// request window's thread waits for the answer.
#include "dialogs/branches/confirmbranches.h"

#include "dialogs/dialogthread.h"
#include "dialogs/noticesession.h"
#include "dialogs/printchecks.h"
#include "dialogs/reprintconfirm.h"
#include "service/session/requestfields.h"
#include "service/session/session.h"

namespace {

int AskDontShowConfirm(CSession& session, const LMPAYLOAD_PARAMS& payload, AFX_THREADPROC pfnThreadProc,
                       LMRESP_ANSWER* answer)
{
    session.SetTitle(FieldString(payload.szTitle));
    return AnswerConfirmation(session, pfnThreadProc, answer);
}

}  // namespace

int RunDakokuCheck(CSession& session, const LMPAYLOAD_PARAMS& payload, LMRESP_ANSWER* answer)
{
    return AskDontShowConfirm(session, payload, DakokuCheckThreadProc, answer);
}

int RunSumijiCheck(CSession& session, const LMPAYLOAD_PARAMS& payload, LMRESP_ANSWER* answer)
{
    return AskDontShowConfirm(session, payload, SumijiCheckThreadProc, answer);
}

int RunReprintConfirm(CNoticeSession& session, const LMPAYLOAD_PARAMS& payload, int32_t* pAnswer)
{
    // The question follows a stopped job: its printing dialog is closed,
    // and the notice thread waited for, before the question is asked.
    session.ClosePrintingDialog();
    session.WaitNoticeThread();
    session.SetTitle(FieldString(payload.szTitle));
    session.m_nResumePage = payload.nParam1;
    // Stays -1 unless the operator answers: the dialog could not be created
    // (or its thread not started), and there is no retry.
    session.m_nReprintAnswer = CReprintConfirm::kNoAnswer;
    const BOOL bStarted = RunDialogThreadAndWait(ReprintConfirmThreadProc, &session);
    *pAnswer = session.m_nReprintAnswer;
    return bStarted ? 1 : 0;
}
