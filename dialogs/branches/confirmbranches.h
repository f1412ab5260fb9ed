// The branches of the braille and ink-print confirmations and of the resume
// question.
#pragma once

#include <cstdint>

#include "dialogs/noticesession.h"
#include "protocol/lmproto.h"
#include "service/session/session.h"

int RunDakokuCheck(CSession& session, const LMPAYLOAD_PARAMS& payload, LMRESP_ANSWER* answer);  // 10
int RunSumijiCheck(CSession& session, const LMPAYLOAD_PARAMS& payload, LMRESP_ANSWER* answer);  // 11
// Command 15: closes the printing dialog and waits for the last notice
// thread first, then asks.
int RunReprintConfirm(CNoticeSession& session, const LMPAYLOAD_PARAMS& payload, int32_t* pAnswer);
