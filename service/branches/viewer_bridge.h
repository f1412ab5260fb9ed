// The bridge to the preview viewer: its branches (commands 17 to 21) and
// the request window's handlers of the viewer's messages (32769, 32771,
// 32773). Everything runs on the request window's thread.
#pragma once

#include <windows.h>

#include "protocol/lmproto.h"
#include "service/session/session.h"

int RunViewerOpen(CSession& session, const LMPAYLOAD_VIEWER& payload);      // 17
int RunViewerParams(CSession& session, const LMPAYLOAD_FORWARD& payload);   // 18
int RunViewerStatus(CSession& session, LMRESP_STATUS* status);              // 19
int RunViewerSignal(CSession& session);                                     // 20
int RunViewerClosed(CSession& session, LMRESP_STATUS* status);              // 21

// Each returns 0, the window procedure's result.
LRESULT OnViewerWindowMessage(CSession& session, WPARAM wParam, LPARAM lParam);  // 32769
LRESULT OnViewerStatusMessage(CSession& session, WPARAM wParam, LPARAM lParam);  // 32771
LRESULT OnViewerClosedMessage(CSession& session, WPARAM wParam, LPARAM lParam);  // 32773
