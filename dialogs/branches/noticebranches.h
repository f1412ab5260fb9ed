// The branches of the progress and notice dialogs. None waits for the
// operator.
#pragma once

#include <cstdint>

#include "protocol/lmproto.h"
#include "service/session/session.h"

int RunFeedNotice(CSession& session, int32_t command, const LMPAYLOAD_PARAMS& payload);  // 3, 22
int RunPrinting(CSession& session, int32_t command, const LMPAYLOAD_PARAMS& payload);    // 5, 13, 24
int RunEnableCancel(CSession& session, const LMPAYLOAD_FORWARD& payload);                // 6
int RunGetCancel(CSession& session, LMRESP_STATUS* status);                              // 7
int RunDakokuPrint(CSession& session);                                                   // 12
int RunSetCopies(CSession& session, const LMPAYLOAD_FORWARD& payload);                   // 14
int RunPrintingSignal(CSession& session, const LMPAYLOAD_FORWARD& payload);              // 25
