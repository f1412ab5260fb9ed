// The message boxes of commands 1 and 26.
#pragma once

#include <windows.h>

// The message-box thread: shows the box that the session describes
// (m_strTitle, m_strText, m_uMsgBoxType) with MsgBoxHookProc installed, and
// stores the platform's answer in m_nDlgResult (0 when no box could be
// shown). pParam is the request window. Returns 0.
UINT MsgBoxThreadProc(LPVOID pParam);
