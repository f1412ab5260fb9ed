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
#include "protocol/lmcommands.h"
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

// The branch of each code, in the order of the command table, which the
// checks below hold it to: one entry a code of kCommandTable, no other.
// Each entry hands its branch the payload and the response layout its
// command is read and answered in.
struct Branch {
    int32_t code;
    int (*run)(CNoticeSession& session, const LMREQUEST& request, LMRESPBODY& response);
};

constexpr Branch kBranches[] = {
    {LMCMD_MSGBOX, [](CNoticeSession& s, const LMREQUEST& q, LMRESPBODY& r) {
         return RunMsgBox(s, q.u.msgbox, &r.answer.nAnswer);
     }},
    {LMCMD_TAPECHECK, [](CNoticeSession& s, const LMREQUEST& q, LMRESPBODY& r) {
         return RunTapeCheck(s, q.u.params, &r.answer);
     }},
    {LMCMD_FEEDNOTICE, [](CNoticeSession& s, const LMREQUEST& q, LMRESPBODY&) {
         return RunFeedNotice(s, q.nCommand, q.u.params);
     }},
    {LMCMD_GETIDENTITY, [](CNoticeSession& s, const LMREQUEST&, LMRESPBODY& r) {
         return RunGetIdentity(s, &r.identity);
     }},
    {LMCMD_PRINTING, [](CNoticeSession& s, const LMREQUEST& q, LMRESPBODY&) {
         return RunPrinting(s, q.nCommand, q.u.params);
     }},
    {LMCMD_ENABLECANCEL, [](CNoticeSession& s, const LMREQUEST& q, LMRESPBODY&) {
         return RunEnableCancel(s, q.u.forward);
     }},
    {LMCMD_GETCANCEL, [](CNoticeSession& s, const LMREQUEST&, LMRESPBODY& r) {
         return RunGetCancel(s, &r.status);
     }},
    {LMCMD_NOP, [](CNoticeSession&, const LMREQUEST&, LMRESPBODY&) { return 1; }},
    {LMCMD_DAKOKUCHECK, [](CNoticeSession& s, const LMREQUEST& q, LMRESPBODY& r) {
         return RunDakokuCheck(s, q.u.params, &r.answer);
     }},
    {LMCMD_SUMIJICHECK, [](CNoticeSession& s, const LMREQUEST& q, LMRESPBODY& r) {
         return RunSumijiCheck(s, q.u.params, &r.answer);
     }},
    {LMCMD_DAKOKUPRINT, [](CNoticeSession& s, const LMREQUEST&, LMRESPBODY&) {
         return RunDakokuPrint(s);
     }},
    {LMCMD_INSTANTPRINTING, [](CNoticeSession& s, const LMREQUEST& q, LMRESPBODY&) {
         return RunPrinting(s, q.nCommand, q.u.params);
     }},
    {LMCMD_SETCOPIES, [](CNoticeSession& s, const LMREQUEST& q, LMRESPBODY&) {
         return RunSetCopies(s, q.u.forward);
     }},
    {LMCMD_REPRINTCONFIRM, [](CNoticeSession& s, const LMREQUEST& q, LMRESPBODY& r) {
         return RunReprintConfirm(s, q.u.params, &r.answer.nAnswer);
     }},
    {LMCMD_VIEWEROPEN, [](CNoticeSession& s, const LMREQUEST& q, LMRESPBODY&) {
         return RunViewerOpen(s, q.u.viewer);
     }},
    {LMCMD_VIEWERPARAMS, [](CNoticeSession& s, const LMREQUEST& q, LMRESPBODY&) {
         return RunViewerParams(s, q.u.forward);
     }},
    {LMCMD_VIEWERSTATUS, [](CNoticeSession& s, const LMREQUEST&, LMRESPBODY& r) {
         return RunViewerStatus(s, &r.status);
     }},
    {LMCMD_VIEWERSIGNAL, [](CNoticeSession& s, const LMREQUEST&, LMRESPBODY&) {
         return RunViewerSignal(s);
     }},
    {LMCMD_VIEWERCLOSED, [](CNoticeSession& s, const LMREQUEST&, LMRESPBODY& r) {
         return RunViewerClosed(s, &r.status);
     }},
    {LMCMD_CLEANINGNOTICE, [](CNoticeSession& s, const LMREQUEST& q, LMRESPBODY&) {
         return RunFeedNotice(s, q.nCommand, q.u.params);
     }},
    {LMCMD_TAPECHECKREMAIN, [](CNoticeSession& s, const LMREQUEST& q, LMRESPBODY& r) {
         return RunTapeCheckRemain(s, q.u.params, &r.answer);
     }},
    {LMCMD_PRINTINGEX, [](CNoticeSession& s, const LMREQUEST& q, LMRESPBODY&) {
         return RunPrinting(s, q.nCommand, q.u.params);
     }},
    {LMCMD_PRINTINGSIGNAL, [](CNoticeSession& s, const LMREQUEST& q, LMRESPBODY&) {
         return RunPrintingSignal(s, q.u.forward);
     }},
    {LMCMD_MSGBOXFOREGROUND, [](CNoticeSession& s, const LMREQUEST& q, LMRESPBODY& r) {
         return RunMsgBoxForeground(s, q.u.msgbox, &r.answer.nAnswer);
     }},
    {LMCMD_SHUTDOWN, [](CNoticeSession& s, const LMREQUEST&, LMRESPBODY&) {
         return RunShutdown(s);
     }},
};

constexpr size_t kCommands = sizeof kCommandTable / sizeof kCommandTable[0];

constexpr bool EveryCommandHasItsBranch()
{
    if (sizeof kBranches / sizeof kBranches[0] != kCommands)
        return false;
    for (size_t i = 0; i < kCommands; ++i)
        if (kBranches[i].code != kCommandTable[i].code || !kBranches[i].run)
            return false;
    return true;
}

static_assert(EveryCommandHasItsBranch(), "one branch a code of kCommandTable, in the table's order");

// Runs the branch of one request; fills the response. Unknown codes, 9 and
// 16 among them, have no branch: nothing but nResult 0.
void Dispatch(CNoticeSession& session, const LMREQUEST& request, LMRESPONSE& response)
{
    const unsigned throwing = FaultValue(FaultPoint::BranchThrows);
    if (throwing != 0 && throwing == static_cast<unsigned>(request.nCommand))
        throw std::bad_alloc();
    const CommandInfo* command = FindCommand(request.nCommand);
    response.nResult = command ? kBranches[command - kCommandTable].run(session, request, response.u) : 0;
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
