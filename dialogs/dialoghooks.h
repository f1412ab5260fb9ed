// The foreground hooks of the dialog threads. Each dialog thread installs
// one of them on itself (dialogs/hookslot.h); it runs inside the delivery of
// every message sent to a window of that thread, before the window procedure.
//
// DialogHookProc acts on WM_INITDIALOG and on message 1127 (which every
// dialog sends itself once its caption is set); MsgBoxHookProc acts on
// WM_INITDIALOG only, as a message box has its caption from the start. Where
// the platform gives a message box its caption only while handling
// WM_INITDIALOG (Wine does), MsgBoxHookProc compares the caption that the
// box's first WM_SETTEXT brings instead. Either hook acts only when the
// window's text equals the session's title: then it takes the foreground for
// the window and makes it topmost.
//
//   Window                               Technique
//   message box, command 1               plain
//   message box, command 26              attach-input
//   the open tape-feed notice            plain
//   every other dialog                   attach-input
//
// With an empty title a dialog is acted on at WM_INITDIALOG already (every
// template has an empty caption) and again at 1127. Once the session is gone
// (shutdown), the hooks act on nothing.
#pragma once

#include <windows.h>

#include "dialogs/foreground.h"

LRESULT CALLBACK DialogHookProc(int code, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK MsgBoxHookProc(int code, WPARAM wParam, LPARAM lParam);

// Told of every window a hook has acted on, after the foreground and topmost
// steps, on the thread of that window. For tests (the test build of the
// monitor records the technique with it); none by default. Must not throw.
typedef void (*PFN_HOOKACTION)(HWND hwnd, UINT message, ForegroundTechnique technique);
void SetHookActionObserverForTesting(PFN_HOOKACTION pfnObserver);
