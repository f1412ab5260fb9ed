// The hidden request window. It binds the process to its relay server, takes
// each request as message 1125, and carries the session record: what one
// request leaves for a later one, and what the dialog threads read and write.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/msgmap.h"
#include "framework/winthread.h"
#include "framework/wnd.h"
#include "protocol/lmproto.h"
#include "relay/qsrelay.h"

class CTapeFeed;
class CPrinting;
class CDakokuPrint;

// One window message held back for the preview viewer.
struct tagLMMSG {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class CMainWnd : public CWnd {
public:
    explicit CMainWnd(const wchar_t* serverName);
    ~CMainWnd() override;

    // Creates the hidden window; TRUE when it exists and is registered.
    BOOL CreateRequestWindow();

    // ---- Session operations (request window's thread) ---------------------
    void CloseFeedNotice();
    void ClosePrintingDialog();
    void CloseDakokuPrintNotice();
    void WaitNoticeThread();
    void FillIdentity(LMRESP_ANSWER* answer);
    static int GetSessionUserName(wchar_t* buffer, DWORD capacity);
    BOOL IsFeedNoticeWindow(HWND hwnd) const;
    // The open tape-feed notice's window; null when no feed notice is open.
    // Callable from any thread (it reads m_pFeedDlg under the session lock).
    HWND GetFeedNoticeWindow() const;

    // ---- Fields that dialog threads read while this thread may write them.
    // m_strTitle is written and read only through these, under the session
    // lock (app/lmuiapp.h).
    void SetTitle(const std::wstring& strTitle);
    std::wstring GetTitle() const;

    // ---- Dispatcher branches; each returns nResult ------------------------
    int RunGetIdentity(LMRESP_IDENTITY* identity);
    int RunShutdown();
    // Message boxes (commands 1 and 26).
    int ShowMessageBox(const LMPAYLOAD_MSGBOX& payload, int32_t* pAnswer);
    // Tape-width confirmation (commands 2 and 23).
    int RunTapeCheck(const LMPAYLOAD_PARAMS& payload, LMRESP_ANSWER* answer);
    int RunTapeCheckRemain(const LMPAYLOAD_PARAMS& payload, LMRESP_ANSWER* answer);
    // Braille, ink-print and resume confirmations (commands 10, 11, 15).
    int RunDakokuCheck(const LMPAYLOAD_PARAMS& payload, LMRESP_ANSWER* answer);
    int RunSumijiCheck(const LMPAYLOAD_PARAMS& payload, LMRESP_ANSWER* answer);
    int RunReprintConfirm(const LMPAYLOAD_PARAMS& payload, int32_t* pAnswer);
    // Progress and notice dialogs.
    int RunFeedNotice(int32_t command, const LMPAYLOAD_PARAMS& payload);  // 3, 22
    int RunPrinting(int32_t command, const LMPAYLOAD_PARAMS& payload);    // 5, 13, 24
    int RunEnableCancel(const LMPAYLOAD_FORWARD& payload);                // 6
    int RunGetCancel(LMRESP_STATUS* status);                              // 7
    int RunDakokuPrint();                                                 // 12
    int RunSetCopies(const LMPAYLOAD_FORWARD& payload);                   // 14
    int RunPrintingSignal(const LMPAYLOAD_FORWARD& payload);              // 25
    // Preview viewer bridge (commands 17 to 21).
    int RunViewerOpen(const LMPAYLOAD_VIEWER& payload);
    int RunViewerParams(const LMPAYLOAD_FORWARD& payload);
    int RunViewerStatus(LMRESP_STATUS* status);
    int RunViewerSignal();
    int RunViewerClosed(LMRESP_STATUS* status);

    // ---- The session record ------------------------------------------------
    HICON m_hIcon = nullptr;
    std::wstring m_strTitle;
    std::wstring m_strText;
    UINT m_uMsgBoxType = 0;
    int m_nDlgResult = 1;
    int m_nDlgCheck = 0;
    int m_nSetWidth = 0;
    int m_nLoadedWidth = 0;
    int m_bSetWidthInMm = 0;
    int m_bLoadedWidthInMm = 0;
    int m_bLowRemain = 0;
    int m_nCheckTemplate = 0;
    int m_bViewerClosed = 0;
    HWND m_hViewerWnd = nullptr;
    HANDLE m_hViewerProcess = nullptr;
    int m_nViewerStatus = 0;
    std::vector<tagLMMSG> m_arrPending;
    int m_nPrintCopies = 0;
    int m_nReprintAnswer = 0;
    int m_nResumePage = 0;
    int m_bAttachForeground = 0;
    HRTOUSERVER m_hServer = nullptr;
    std::unique_ptr<CWinThread> m_pNoticeThread;
    CTapeFeed* m_pFeedDlg = nullptr;
    CPrinting* m_pPrintingDlg = nullptr;
    CDakokuPrint* m_pDakokuPrintDlg = nullptr;
    std::wstring m_strServerName;
    int m_nFeedKind = 0;
    int m_nNoticeCommand = 0;
    int m_bInstantPrint = 0;

protected:
    BEGIN_MSG_MAP(CMainWnd, CWnd)
        ON_WM_CREATE(OnCreate)
        ON_MESSAGE(WM_LM_REQUEST, OnRequest)
        ON_MESSAGE(WM_LM_SHUTDOWN, OnShutdown)
        ON_MESSAGE(WM_LM_VIEWERWINDOW, OnViewerWindow)
        ON_MESSAGE(WM_LM_VIEWERSTATUS, OnViewerStatus)
        ON_MESSAGE(WM_LM_VIEWERCLOSED, OnViewerClosed)
    END_MSG_MAP()

    int OnCreate(LPCREATESTRUCTW lpCreateStruct);
    LRESULT OnRequest(WPARAM wParam, LPARAM lParam);
    LRESULT OnShutdown(WPARAM wParam, LPARAM lParam);
    LRESULT OnViewerWindow(WPARAM wParam, LPARAM lParam);
    LRESULT OnViewerStatus(WPARAM wParam, LPARAM lParam);
    LRESULT OnViewerClosed(WPARAM wParam, LPARAM lParam);

private:
    // Runs the branch of one request; fills the response.
    void Dispatch(const LMREQUEST& request, LMRESPONSE& response);
};
