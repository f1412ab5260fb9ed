// The notice threads: each runs one notice dialog modally, with the dialog
// foreground hook, from the moment a branch starts it until the request
// window's thread closes the notice (message 1126) or the dialog cannot be
// created.
//
// A notice thread reads what it shows from the session as it starts (the
// title, the template choice, the count), stores its dialog in the session
// entry before the modal run, and clears the entry, if it still names its
// dialog, when the run is over. It reaches the session only through the
// session lock and not at all once the request window is gone, so an older
// notice that is still up at shutdown is safe; it never keeps the process
// alive.
#pragma once

#include <windows.h>

#include <memory>

#include "framework/winthread.h"

class CSession;

// pSession: the request window. Each returns 0.
UINT PrintingThreadProc(LPVOID pSession);
UINT TapeFeedThreadProc(LPVOID pSession);
UINT DakokuPrintThreadProc(LPVOID pSession);

// TRUE when the session's last notice thread (m_pNoticeThread) shows a
// notice that the session still refers to and that nobody has asked to
// close: that thread ends only when a later request closes its notice, so a
// branch that waits for it before it answers would stop the request service
// for good. Request window's thread.
BOOL IsNoticeThreadHeldOpen(const CSession& session);

// Longest wait of StartNoticeThread for the thread to store its dialog.
constexpr DWORD kNoticeStartLimitMs = 5000;

// Starts pfnThreadProc with the session as its parameter, and returns once
// the thread has stored its dialog in the session entry or has ended, so
// that every later request finds the new notice (a close or update then
// reaches it even before its window exists). The wait takes the messages
// sent to the calling thread and gives up after kNoticeStartLimitMs. Null
// when no thread could be started.
std::unique_ptr<CWinThread> StartNoticeThread(AFX_THREADPROC pfnThreadProc, CSession* pSession);
