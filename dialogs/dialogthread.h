// The frame of every dialog thread, the five-try loop of the confirmation
// dialogs, and the start of a dialog thread that a dispatcher branch waits
// for.
//
// A confirmation or message-box thread procedure takes the request window
// (the session) as its parameter, a notice thread procedure the notice's
// dialog; each returns 0. Built on these pieces, a confirmation thread and
// its branch read:
//
//   UINT TapeCheckThreadProc(LPVOID pParam)
//   {
//       auto* pSession = static_cast<CSession*>(pParam);
//       return RunDialogThread(DialogHookProc, [pSession] {
//           RunConfirmTries(pSession, ConfirmParent::None, [pSession](CWnd* pParent) {
//               return CTapeCheck(pSession->GetTitle(), pSession->m_nSetWidth, ..., pParent);
//           });
//       });
//   }
//
//   int RunTapeCheck(CSession& session, const LMPAYLOAD_PARAMS& payload, LMRESP_ANSWER* answer)
//   {
//       session.SetTitle(FieldString(payload.szTitle));
//       ...
//       RunDialogThreadAndWait(TapeCheckThreadProc, &session);
//       answer->nAnswer = session.m_nDlgResult;
//       ...
//   }
//
// A notice thread, which nobody waits for, uses the frame alone: it runs
// the dialog that its branch built and handed it as its parameter
// (dialogs/noticethreads.h), and reaches the session only through
// CNoticeSession::GetCurrent(), which is null once the request window is
// gone.
//
// Session fields that other threads may change while a dialog thread runs
// are read through the accessors of CSession (GetTitle), never directly.
#pragma once

#include <windows.h>

#include <memory>

#include "dialogs/hookslot.h"
#include "framework/winthread.h"
#include "framework/wnd.h"
#include "service/session/session.h"

// The frame: installs pfnHook for the thread (removing whatever hook the
// slot held), runs body, which builds, runs and destroys the dialog, then
// removes its hook if the slot still holds it (a later dialog thread's hook
// stays). An exception from body ends the frame
// there; it never leaves the thread procedure. Returns 0, the thread's
// result.
template <class Body>
UINT RunDialogThread(HOOKPROC pfnHook, Body&& body) noexcept
{
    try {
        CDialogHookScope hook(pfnHook);
        body();
    } catch (...) {
        // The hook scope has ended already; the thread simply ends.
    }
    return 0;
}

// Who owns the dialog of each try.
enum class ConfirmParent {
    // No try has an owner.
    None,
    // Tries 0, 1 and 2: the window in the foreground as the try starts (see
    // GetForegroundOwner); tries 3 and 4: none.
    ForegroundFirstThree,
};

constexpr int kConfirmTries = 5;
constexpr DWORD kConfirmRetryPause = 500;  // ms after each try that gave -1

// The window in the foreground, to own a dialog or message box of a dialog
// thread; null when there is none. A window of the request window's thread
// is never chosen: that thread is blocked waiting for the dialog thread and
// cannot answer the messages an owner is sent (being disabled and enabled),
// so both threads would hang.
HWND GetForegroundOwner(const CSession* pSession);

// The five-try loop of a confirmation, inside the frame. makeDialog(pParent)
// returns the dialog by value; the dialog has RunModal(int* pAnswer). Each
// try stores RunModal's result in m_nDlgResult and the answer in
// m_nDlgCheck; a try that gives -1 (the dialog could not be created) pauses
// 500 ms and the next try builds the dialog anew. After five such tries
// m_nDlgResult is -1 and m_nDlgCheck 0.
template <class MakeDialog>
void RunConfirmTries(CSession* pSession, ConfirmParent parent, MakeDialog&& makeDialog)
{
    for (int nTry = 0; nTry < kConfirmTries; ++nTry) {
        CWnd owner;  // does not own the window it is attached to
        if (parent == ConfirmParent::ForegroundFirstThree && nTry < 3)
            owner.Attach(GetForegroundOwner(pSession));
        auto dlg = makeDialog(owner.GetSafeHwnd() ? &owner : nullptr);
        int nAnswer = 0;
        pSession->m_nDlgResult = static_cast<int>(dlg.RunModal(&nAnswer));
        pSession->m_nDlgCheck = nAnswer;
        if (pSession->m_nDlgResult != -1)
            return;
        Sleep(kConfirmRetryPause);
    }
}

// Starts a dialog or notice thread: pfnThreadProc with pParam, at normal
// priority with the default stack, and the creation flags given. Null when
// no thread could be started.
std::unique_ptr<CWinThread> BeginDialogThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, DWORD dwCreateFlags = 0);

// For the branches that wait for a dialog thread (message boxes and
// confirmations): starts pfnThreadProc with the session as its parameter and
// waits for it to end, without a time limit. When no thread can be started
// the session reports what a dialog that could not be created reports:
// m_nDlgResult -1 and m_nDlgCheck 0; the result is then FALSE.
BOOL RunDialogThreadAndWait(AFX_THREADPROC pfnThreadProc, CSession* pSession);

// The rest of a confirmation branch (commands 2, 10, 11, 23) once the session
// holds what its dialog thread reads: runs pfnThreadProc and waits for it,
// then answers with the dialog's result and the identity block. A thread
// that ends without a try (it failed before its first try) answers -1, box
// not ticked, never an earlier request's answer. Returns the branch's
// nResult: 1, or 0 (answer -1, no identity block) when the thread could not
// be started.
int AnswerConfirmation(CSession& session, AFX_THREADPROC pfnThreadProc, LMRESP_ANSWER* answer);
