// The hidden request window. It binds the process to its relay server, takes
// each request as message 1125 and hands it to the dispatcher, and carries
// the session record with the notices it refers to (dialogs/noticesession.h):
// what one request leaves for a later one, and what the dialog threads read
// and write.
#pragma once

#include <windows.h>

#include "dialogs/noticesession.h"
#include "framework/msgmap.h"
#include "protocol/lmproto.h"

class CMainWnd : public CNoticeSession {
public:
    explicit CMainWnd(const wchar_t* serverName);
    ~CMainWnd() override;

    // Creates the hidden window; TRUE when it exists and is registered.
    BOOL CreateRequestWindow();

protected:
    BEGIN_MSG_MAP(CMainWnd, CNoticeSession)
        ON_WM_CREATE(OnCreate)
        ON_MESSAGE(WM_LM_REQUEST, OnRequest)
        ON_MESSAGE(WM_LM_SHUTDOWN, OnShutdown)
        ON_MESSAGE(WM_LM_VIEWERWINDOW, OnViewerWindow)
        ON_MESSAGE(WM_LM_VIEWERSTATUS, OnViewerStatus)
        ON_MESSAGE(WM_LM_VIEWERCLOSED, OnViewerClosed)
    END_MSG_MAP()

    int OnCreate(LPCREATESTRUCTW lpCreateStruct);
    // Message 1125: the dispatcher (service/dispatch/dispatch.h).
    LRESULT OnRequest(WPARAM wParam, LPARAM lParam);
    LRESULT OnShutdown(WPARAM wParam, LPARAM lParam);
    // Messages 32769, 32771, 32773: the viewer bridge (service/branches/viewer_bridge.h).
    LRESULT OnViewerWindow(WPARAM wParam, LPARAM lParam);
    LRESULT OnViewerStatus(WPARAM wParam, LPARAM lParam);
    LRESULT OnViewerClosed(WPARAM wParam, LPARAM lParam);
};
