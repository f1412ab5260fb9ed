// The branch of the message boxes (commands 1 and 26).
#pragma once

#include <cstdint>

#include "dialogs/noticesession.h"
#include "protocol/lmproto.h"

// Command 1: the box taken to the foreground plainly; command 26: with the
// attach-input technique. Each sets m_bAttachForeground, then
// ShowMessageBox.
int RunMsgBox(CNoticeSession& session, const LMPAYLOAD_MSGBOX& payload, int32_t* pAnswer);            // 1
int RunMsgBoxForeground(CNoticeSession& session, const LMPAYLOAD_MSGBOX& payload, int32_t* pAnswer);  // 26

// Shows the box that the payload describes and waits for the operator's
// answer, which goes to *pAnswer; m_bAttachForeground chooses the technique.
int ShowMessageBox(CNoticeSession& session, const LMPAYLOAD_MSGBOX& payload, int32_t* pAnswer);
