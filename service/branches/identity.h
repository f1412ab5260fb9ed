// The identity query (command 4): the computer name and the user name of
// the session the monitor runs in.
#pragma once

#include "protocol/lmproto.h"
#include "service/session/session.h"

// Fills szQueryComputer and szQueryUser; nResult 1 when both names could
// be read.
int RunGetIdentity(CSession& session, LMRESP_IDENTITY* identity);
