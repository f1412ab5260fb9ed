// The notice threads: each runs one notice dialog modally, with the dialog
// foreground hook, from the moment a branch starts it until the request
// window's thread closes the notice (message 1126) or the dialog cannot be
// created.
//
// The branch builds the notice's dialog object from what the session holds
// as it starts the thread (the title, the template choice, the count), and
// hands it to the thread as the thread's parameter, and stores it in the
// session entry before the thread runs: from then on every close and update
// finds the notice, and the notice keeps what comes before its window is
// open (CNoticeDialog) however late its thread gets to make it. The thread
// owns the object from its first step, runs it, and clears the entry, if it
// still names the dialog, when the run is over. It reaches the session only
// through the session lock and not at all once the request window is gone,
// so an older notice that is still up at shutdown is safe; it never keeps
// the process alive.
#pragma once

#include <windows.h>

#include <memory>

#include "framework/winthread.h"

class CNoticeSession;

// pDialog: the notice's dialog (CPrinting, CTapeFeed, CDakokuPrint), which
// the thread owns from its start. Each returns 0.
UINT PrintingThreadProc(LPVOID pDialog);
UINT TapeFeedThreadProc(LPVOID pDialog);
UINT DakokuPrintThreadProc(LPVOID pDialog);

// The three kinds of notice, each with its thread procedure and entry.
enum class NoticeKind {
    Feed,         // TapeFeedThreadProc, m_pFeedDlg (commands 3, 22)
    Printing,     // PrintingThreadProc, m_pPrintingDlg (commands 5, 13, 24)
    DakokuPrint,  // DakokuPrintThreadProc, m_pDakokuPrintDlg (command 12)
};

// Starts the notice thread of this kind with a new dialog of the kind as
// its parameter, the dialog already in its session entry (in place of any
// older notice of the kind, which stays up unreferenced), and returns without
// waiting for the thread. Null, with the session as it was, when no thread
// could be started; std::bad_alloc, with nothing started, when there is no
// memory for the notice or for its thread's start. Request window's thread.
std::unique_ptr<CWinThread> StartNoticeThread(NoticeKind kind, CNoticeSession& session);
