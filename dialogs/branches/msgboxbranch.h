// The branch of the message boxes (commands 1 and 26).
#pragma once

#include <cstdint>

#include "dialogs/noticesession.h"
#include "protocol/lmproto.h"

// Shows the box that the payload describes and waits for the operator's
// answer, which goes to *pAnswer. The caller sets m_bAttachForeground first
// (0 for command 1, 1 for command 26).
int ShowMessageBox(CNoticeSession& session, const LMPAYLOAD_MSGBOX& payload, int32_t* pAnswer);
