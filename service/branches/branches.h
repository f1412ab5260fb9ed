// The branches of the dispatcher, one per command (or group of commands),
// each living with the part of the program that owns its dialogs. Each takes
// the session and the request's payload, writes the fields of its response
// layout, and returns nResult (1 carried out, 0 not). All run on the request
// window's thread; those that ask the operator wait there for the dialog
// thread. The viewer's branches, 17 to 21, are in service/branches/viewer_bridge.h;
// command 8 and the shutdown (255) are the dispatcher's own.
#pragma once

#include <cstdint>

#include "protocol/lmproto.h"
#include "service/session/session.h"

// Command 4, the computer and user name (service/branches/identity.cpp).
int RunGetIdentity(CSession& session, LMRESP_IDENTITY* identity);

// Commands 1 and 26, message boxes (dialogs/branches/msgbox_branch.cpp). The caller sets
// m_bAttachForeground first.
int ShowMessageBox(CSession& session, const LMPAYLOAD_MSGBOX& payload, int32_t* pAnswer);

// Commands 2 and 23, the tape-width confirmation (dialogs/branches/tapecheck_branch.cpp).
int RunTapeCheck(CSession& session, const LMPAYLOAD_PARAMS& payload, LMRESP_ANSWER* answer);
int RunTapeCheckRemain(CSession& session, const LMPAYLOAD_PARAMS& payload, LMRESP_ANSWER* answer);

// Commands 10, 11 and 15, the braille, ink-print and resume confirmations
// (dialogs/branches/confirm_branches.cpp).
int RunDakokuCheck(CSession& session, const LMPAYLOAD_PARAMS& payload, LMRESP_ANSWER* answer);
int RunSumijiCheck(CSession& session, const LMPAYLOAD_PARAMS& payload, LMRESP_ANSWER* answer);
int RunReprintConfirm(CSession& session, const LMPAYLOAD_PARAMS& payload, int32_t* pAnswer);

// The progress and notice dialogs (dialogs/branches/notice_branches.cpp).
int RunFeedNotice(CSession& session, int32_t command, const LMPAYLOAD_PARAMS& payload);  // 3, 22
int RunPrinting(CSession& session, int32_t command, const LMPAYLOAD_PARAMS& payload);    // 5, 13, 24
int RunEnableCancel(CSession& session, const LMPAYLOAD_FORWARD& payload);                // 6
int RunGetCancel(CSession& session, LMRESP_STATUS* status);                              // 7
int RunDakokuPrint(CSession& session);                                                   // 12
int RunSetCopies(CSession& session, const LMPAYLOAD_FORWARD& payload);                   // 14
int RunPrintingSignal(CSession& session, const LMPAYLOAD_FORWARD& payload);              // 25
