// The branches of the progress and notice dialogs. None waits for the
// operator.
#pragma once

#include <cstdint>

#include "dialogs/noticesession.h"
#include "protocol/lmproto.h"

int RunFeedNotice(CNoticeSession& session, int32_t command, const LMPAYLOAD_PARAMS& payload);  // 3, 22
int RunPrinting(CNoticeSession& session, int32_t command, const LMPAYLOAD_PARAMS& payload);    // 5, 13, 24
int RunEnableCancel(CNoticeSession& session, const LMPAYLOAD_FORWARD& payload);                // 6
int RunGetCancel(CNoticeSession& session, LMRESP_STATUS* status);                              // 7
int RunDakokuPrint(CNoticeSession& session);                                                   // 12
int RunSetCopies(CNoticeSession& session, const LMPAYLOAD_FORWARD& payload);                   // 14
int RunPrintingSignal(CNoticeSession& session, const LMPAYLOAD_FORWARD& payload);              // 25
