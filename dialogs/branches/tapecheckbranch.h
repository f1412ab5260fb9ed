// The branches of the tape-width confirmation: command 2, and command 23
// with the low-remaining line.
#pragma once

#include "protocol/lmproto.h"
#include "service/session/session.h"

int RunTapeCheck(CSession& session, const LMPAYLOAD_PARAMS& payload, LMRESP_ANSWER* answer);        // 2
int RunTapeCheckRemain(CSession& session, const LMPAYLOAD_PARAMS& payload, LMRESP_ANSWER* answer);  // 23
