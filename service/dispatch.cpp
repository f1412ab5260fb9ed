// The spine of the monitor: every notification of the relay is checked,
// its request run through the branch of its command code, and answered with
// exactly one response.
#include <cstring>

#include "app/mainwnd.h"
#include "service/readable_memory.h"

LRESULT CMainWnd::OnRequest(WPARAM wParam, LPARAM lParam)
{
    // A notification of the wrong size, or without one, is neither answered
    // nor closed; nor is one whose addresses do not lead to readable
    // records: any program can post this message, and a stray one must not
    // bring the monitor down.
    const auto* notify = reinterpret_cast<const LMNOTIFY*>(lParam);
    if (wParam != sizeof(LMNOTIFY) || !IsReadableMemory(notify, sizeof(LMNOTIFY)))
        return 0;

    void* hMessage = reinterpret_cast<void*>(notify->hMessage);
    const auto* request = reinterpret_cast<const LMREQUEST*>(notify->pRequest);
    if (request && !IsReadableMemory(request, LM_REQUEST_SIZE))
        return 0;

    LMRESPONSE response;
    std::memset(&response, 0, sizeof response);
    response.nResult = 0;
    if (request)
        Dispatch(*request, response);

    RtouResponseMessage(m_hServer, hMessage, &response, sizeof response);
    RtouCloseMessage(m_hServer, hMessage);
    return 0;
}

void CMainWnd::Dispatch(const LMREQUEST& request, LMRESPONSE& response)
{
    const LMPAYLOAD& p = request.u;
    LMRESPBODY& r = response.u;
    int result = 0;
    switch (request.nCommand) {
    case LMCMD_MSGBOX:
        m_bAttachForeground = 0;
        result = ShowMessageBox(p.msgbox, &r.answer.nAnswer);
        break;
    case LMCMD_MSGBOXFOREGROUND:
        m_bAttachForeground = 1;
        result = ShowMessageBox(p.msgbox, &r.answer.nAnswer);
        break;
    case LMCMD_TAPECHECK:
        result = RunTapeCheck(p.params, &r.answer);
        break;
    case LMCMD_TAPECHECKREMAIN:
        result = RunTapeCheckRemain(p.params, &r.answer);
        break;
    case LMCMD_FEEDNOTICE:
    case LMCMD_CLEANINGNOTICE:
        result = RunFeedNotice(request.nCommand, p.params);
        break;
    case LMCMD_GETIDENTITY:
        result = RunGetIdentity(&r.identity);
        break;
    case LMCMD_PRINTING:
    case LMCMD_PRINTINGEX:
    case LMCMD_INSTANTPRINTING:
        result = RunPrinting(request.nCommand, p.params);
        break;
    case LMCMD_ENABLECANCEL:
        result = RunEnableCancel(p.forward);
        break;
    case LMCMD_GETCANCEL:
        result = RunGetCancel(&r.status);
        break;
    case LMCMD_NOP:
        result = 1;
        break;
    case LMCMD_DAKOKUCHECK:
        result = RunDakokuCheck(p.params, &r.answer);
        break;
    case LMCMD_SUMIJICHECK:
        result = RunSumijiCheck(p.params, &r.answer);
        break;
    case LMCMD_DAKOKUPRINT:
        result = RunDakokuPrint();
        break;
    case LMCMD_SETCOPIES:
        result = RunSetCopies(p.forward);
        break;
    case LMCMD_REPRINTCONFIRM:
        ClosePrintingDialog();
        WaitNoticeThread();
        result = RunReprintConfirm(p.params, &r.answer.nAnswer);
        break;
    case LMCMD_VIEWEROPEN:
        result = RunViewerOpen(p.viewer);
        break;
    case LMCMD_VIEWERPARAMS:
        result = RunViewerParams(p.forward);
        break;
    case LMCMD_VIEWERSTATUS:
        result = RunViewerStatus(&r.status);
        break;
    case LMCMD_VIEWERSIGNAL:
        result = RunViewerSignal();
        break;
    case LMCMD_VIEWERCLOSED:
        result = RunViewerClosed(&r.status);
        break;
    case LMCMD_PRINTINGSIGNAL:
        result = RunPrintingSignal(p.forward);
        break;
    case LMCMD_SHUTDOWN:
        result = RunShutdown();
        break;
    default:
        // Unknown codes, 9 and 16 among them: nothing but nResult 0.
        break;
    }
    response.nResult = result;
}

int CMainWnd::RunShutdown()
{
    CloseFeedNotice();
    ClosePrintingDialog();
    CloseDakokuPrintNotice();
    WaitNoticeThread();
    PostMessage(WM_LM_SHUTDOWN, 0, 0);
    return 1;
}
