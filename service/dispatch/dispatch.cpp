// The spine of the monitor: every notification of the relay is checked,
// its request run through the branch of its command code, and answered with
// exactly one response.
#include "service/dispatch/dispatch.h"

#include <cstring>
#include <new>

#include "base/faultpoint.h"
#include "dialogs/branches/confirmbranches.h"
#include "dialogs/branches/msgboxbranch.h"
#include "dialogs/branches/noticebranches.h"
#include "dialogs/branches/tapecheckbranch.h"
#include "service/branches/identity.h"
#include "service/branches/viewer_bridge.h"
#include "service/dispatch/readable_memory.h"
#include "service/dispatch/trace.h"

namespace {

// Command 255: closes the open notices, waits for the notice thread, and
// has the request window end once this request is answered.
int RunShutdown(CNoticeSession& session)
{
    session.CloseFeedNotice();
    session.ClosePrintingDialog();
    session.CloseDakokuPrintNotice();
    session.WaitNoticeThread();
    session.PostMessage(WM_LM_SHUTDOWN, 0, 0);
    return 1;
}

// Runs the branch of one request; fills the response.
void Dispatch(CNoticeSession& session, const LMREQUEST& request, LMRESPONSE& response)
{
    const LMPAYLOAD& p = request.u;
    LMRESPBODY& r = response.u;
    const unsigned throwing = FaultValue(FaultPoint::BranchThrows);
    if (throwing != 0 && throwing == static_cast<unsigned>(request.nCommand))
        throw std::bad_alloc();
    int result = 0;
    switch (request.nCommand) {
    case LMCMD_MSGBOX:
        session.m_bAttachForeground = 0;
        result = ShowMessageBox(session, p.msgbox, &r.answer.nAnswer);
        break;
    case LMCMD_MSGBOXFOREGROUND:
        session.m_bAttachForeground = 1;
        result = ShowMessageBox(session, p.msgbox, &r.answer.nAnswer);
        break;
    case LMCMD_TAPECHECK:
        result = RunTapeCheck(session, p.params, &r.answer);
        break;
    case LMCMD_TAPECHECKREMAIN:
        result = RunTapeCheckRemain(session, p.params, &r.answer);
        break;
    case LMCMD_FEEDNOTICE:
    case LMCMD_CLEANINGNOTICE:
        result = RunFeedNotice(session, request.nCommand, p.params);
        break;
    case LMCMD_GETIDENTITY:
        result = RunGetIdentity(session, &r.identity);
        break;
    case LMCMD_PRINTING:
    case LMCMD_PRINTINGEX:
    case LMCMD_INSTANTPRINTING:
        result = RunPrinting(session, request.nCommand, p.params);
        break;
    case LMCMD_ENABLECANCEL:
        result = RunEnableCancel(session, p.forward);
        break;
    case LMCMD_GETCANCEL:
        result = RunGetCancel(session, &r.status);
        break;
    case LMCMD_NOP:
        result = 1;
        break;
    case LMCMD_DAKOKUCHECK:
        result = RunDakokuCheck(session, p.params, &r.answer);
        break;
    case LMCMD_SUMIJICHECK:
        result = RunSumijiCheck(session, p.params, &r.answer);
        break;
    case LMCMD_DAKOKUPRINT:
        result = RunDakokuPrint(session);
        break;
    case LMCMD_SETCOPIES:
        result = RunSetCopies(session, p.forward);
        break;
    case LMCMD_REPRINTCONFIRM:
        session.ClosePrintingDialog();
        session.WaitNoticeThread();
        result = RunReprintConfirm(session, p.params, &r.answer.nAnswer);
        break;
    case LMCMD_VIEWEROPEN:
        result = RunViewerOpen(session, p.viewer);
        break;
    case LMCMD_VIEWERPARAMS:
        result = RunViewerParams(session, p.forward);
        break;
    case LMCMD_VIEWERSTATUS:
        result = RunViewerStatus(session, &r.status);
        break;
    case LMCMD_VIEWERSIGNAL:
        result = RunViewerSignal(session);
        break;
    case LMCMD_VIEWERCLOSED:
        result = RunViewerClosed(session, &r.status);
        break;
    case LMCMD_PRINTINGSIGNAL:
        result = RunPrintingSignal(session, p.forward);
        break;
    case LMCMD_SHUTDOWN:
        result = RunShutdown(session);
        break;
    default:
        // Unknown codes, 9 and 16 among them: nothing but nResult 0.
        break;
    }
    response.nResult = result;
}

// The trace of the monitor's traffic: made by the first request, from the
// environment the monitor was started with; off unless it names a file.
CTrace& Trace()
{
    static CTrace trace;
    return trace;
}

}  // namespace

LRESULT DispatchRequest(CNoticeSession& session, WPARAM wParam, LPARAM lParam)
{
    // A notification of the wrong size, or without one, is neither answered
    // nor closed; nor is one whose addresses do not lead to readable
    // records: any program can post this message, and a stray one must not
    // bring the monitor down.
    const auto* notify = reinterpret_cast<const LMNOTIFY*>(lParam);
    if (wParam != sizeof(LMNOTIFY) || !IsReadableMemory(notify, sizeof(LMNOTIFY)))
        return 0;

    // The relay always delivers a request: a notification without one is
    // not the relay's, and answering it would answer whatever message its
    // handle names.
    void* hMessage = reinterpret_cast<void*>(notify->hMessage);
    const auto* request = reinterpret_cast<const LMREQUEST*>(notify->pRequest);
    if (!request || !IsReadableMemory(request, LM_REQUEST_SIZE))
        return 0;

    CTrace& trace = Trace();
    const int64_t start = trace.Start();
    LMRESPONSE response;
    std::memset(&response, 0, sizeof response);
    response.nResult = 0;
    try {
        Dispatch(session, *request, response);
    } catch (...) {
        // A branch that failed (out of memory) is answered all the same,
        // with nResult 0 and nothing else, and the service goes on.
        std::memset(&response, 0, sizeof response);
        response.nResult = 0;
    }

    RtouResponseMessage(session.m_hServer, hMessage, &response, sizeof response);
    // Traced once answered, and before the close frees the request record.
    trace.Record(start, *request, response);
    RtouCloseMessage(session.m_hServer, hMessage);
    return 0;
}
