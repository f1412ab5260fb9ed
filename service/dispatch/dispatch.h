// The dispatcher: the request window hands it every notification of the
// relay (message 1125); it checks it, runs the branch of the request's
// command code and answers it with exactly one response.
//
// The branches, one per command or group of commands, are declared beside
// their definitions: the identity query and the viewer's in
// service/branches/, those that show dialogs in dialogs/branches/. Each
// takes the session and the request's payload, writes the fields of its
// response layout, and returns nResult (1 carried out, 0 not). All run on
// the request window's thread; those that ask the operator wait there for
// the dialog thread. Command 8 and the shutdown (255) are the dispatcher's
// own. A branch does all its command's work; the dispatcher only finds it,
// in a table that follows the command table (protocol/lmcommands.h) code
// for code.
#pragma once

#include <windows.h>

#include "dialogs/noticesession.h"

// Serves one notification for the session; returns 0, the window
// procedure's result. Request window's thread.
LRESULT DispatchRequest(CNoticeSession& session, WPARAM wParam, LPARAM lParam);
