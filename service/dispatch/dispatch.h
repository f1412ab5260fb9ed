// The dispatcher: the request window hands it every notification of the
// relay (message 1125); it checks it, runs the branch of the request's
// command code (service/branches/branches.h, service/branches/viewer_bridge.h) and answers it
// with exactly one response.
#pragma once

#include <windows.h>

#include "service/session/session.h"

// Serves one notification for the session; returns 0, the window
// procedure's result. Request window's thread.
LRESULT DispatchRequest(CSession& session, WPARAM wParam, LPARAM lParam);
