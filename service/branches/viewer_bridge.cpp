// The bridge to the preview viewer: starting it, passing it messages (held
// back until it has handed over its window), and answering questions about
// its state. Everything runs on the request window's thread.
#include "service/branches/viewer_bridge.h"

#include <new>
#include <utility>

#include "service/branches/viewer_cmdline.h"
#include "service/branches/viewer_launch.h"
#include "service/session/requestfields.h"

namespace {

// How long the status and closed queries look at the viewer process.
const DWORD kViewerProcessWaitMs = 10;
// The pause between the viewer's handover and the first held-back message.
const DWORD kReplayDelayMs = 100;

// TRUE when the viewer process has ended, or when there is none to wait on.
bool ViewerProcessGone(HANDLE process)
{
    if (!process)
        return true;
    return WaitForSingleObject(process, kViewerProcessWaitMs) != WAIT_TIMEOUT;
}

// A reply counts by its low 32 bits, taken as a signed number.
bool IsReplyNegative(LRESULT reply)
{
    return static_cast<int32_t>(static_cast<uint32_t>(reply)) < 0;
}

// Sends the message to the viewer's window when it is known; otherwise holds
// it back for the handover. Returns nResult.
int SendOrHoldBack(CSession& wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (wnd.m_hViewerWnd) {
        LRESULT reply = ::SendMessageW(wnd.m_hViewerWnd, message, wParam, lParam);
        return IsReplyNegative(reply) ? 0 : 1;
    }
    try {
        wnd.m_arrPending.push_back(tagLMMSG{message, wParam, lParam});
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

}  // namespace

int RunViewerOpen(CSession& session, const LMPAYLOAD_VIEWER& payload)
{
    // A path that fills its whole field has lost its end: it would name
    // another file.
    if (FieldLength(payload.szIniPath) >= LM_TITLE_CHARS)
        return 0;
    std::wstring commandLine;
    if (!BuildViewerCommandLine(FieldString(payload.szIniPath), ViewerWindowBits(session.m_hWnd), commandLine))
        return 0;
    CHandle process = StartViewerProcess(GetViewerProgramPath(), commandLine);
    if (!process)
        return 0;
    // Only the latest viewer is watched; an earlier one keeps running.
    session.m_hViewerProcess = std::move(process);
    return 1;
}

int RunViewerParams(CSession& session, const LMPAYLOAD_FORWARD& payload)
{
    // The first value is unsigned, the second signed, whatever the width of
    // the message arguments.
    WPARAM wParam = static_cast<WPARAM>(static_cast<uint32_t>(payload.nWParam));
    LPARAM lParam = static_cast<LPARAM>(payload.nLParam);
    return SendOrHoldBack(session, WM_LM_VIEWERPARAMS, wParam, lParam);
}

int RunViewerSignal(CSession& session)
{
    return SendOrHoldBack(session, WM_LM_VIEWERSIGNAL, 0, 0);
}

int RunViewerStatus(CSession& session, LMRESP_STATUS* status)
{
    status->nStatus = session.m_nViewerStatus;
    // A viewer that handed over its window and ended without ever reporting
    // a status has failed.
    if (session.m_nViewerStatus == 0 && session.m_hViewerWnd && ViewerProcessGone(session.m_hViewerProcess.Get()))
        return 0;
    return 1;
}

int RunViewerClosed(CSession& session, LMRESP_STATUS* status)
{
    if (!session.m_bViewerClosed && ViewerProcessGone(session.m_hViewerProcess.Get()))
        session.m_bViewerClosed = 1;
    status->nStatus = session.m_bViewerClosed;
    return 1;
}

LRESULT OnViewerWindowMessage(CSession& session, WPARAM wParam, LPARAM)
{
    session.m_hViewerWnd = reinterpret_cast<HWND>(wParam);
    Sleep(kReplayDelayMs);
    // The replay works on its own copy: while a send waits, the viewer may
    // hand over its window again, and that handover must find nothing left
    // to replay rather than the array this loop is walking.
    std::vector<tagLMMSG> pending;
    pending.swap(session.m_arrPending);
    for (const tagLMMSG& held : pending) {
        ::SendMessageW(session.m_hViewerWnd, held.message, held.wParam, held.lParam);
        Sleep(0);
    }
    return 0;
}

LRESULT OnViewerStatusMessage(CSession& session, WPARAM wParam, LPARAM)
{
    session.m_nViewerStatus = static_cast<int>(static_cast<uint32_t>(wParam));
    return 0;
}

LRESULT OnViewerClosedMessage(CSession& session, WPARAM, LPARAM)
{
    session.m_bViewerClosed = 1;
    return 0;
}
