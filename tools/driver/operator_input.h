// What an operator does to a dialog or message box of another process:
// press a button, tick a check box, press Enter, Esc or Alt+F4.
//
// Each action first waits until the dialog has settled (WaitForSettled), as
// an operator acts on what is on the screen: a message box under Wine lays
// out its buttons after it is shown, and a key or click sent to a button
// that is then destroyed would be lost.
//
// Buttons are pressed with a posted BM_CLICK, as a mouse click would press
// them. Keys are posted to the control that has the keyboard focus in the
// dialog's thread (GetGUIThreadInfo), so they pass through the dialog's own
// modal loop and keyboard handling just as typed keys do:
//  - Enter and Esc: WM_KEYDOWN and WM_KEYUP of the key; the dialog manager
//    turns them into the default button's command and IDCANCEL.
//  - Alt+F4: WM_SYSKEYDOWN of Alt, WM_SYSKEYDOWN of F4 and WM_SYSKEYUP of F4,
//    all three with the Alt bit (bit 29), then WM_KEYUP of Alt: the keyboard
//    gives exactly these. The control's default processing turns Alt+F4
//    into SC_CLOSE for its top-level window, which closes a dialog as
//    IDCANCEL. Typed keys (SendInput) end every dialog and message box the
//    same way; the self-test compares the two. Under Wine 8 this closes
//    every message box with IDCANCEL, those without a Cancel button
//    (MB_YESNO, MB_ABORTRETRYIGNORE) included, which Windows leaves open:
//    tests press Esc or Alt+F4 only on boxes that can be cancelled.
//
// Wine under bare Xvfb waits 2 s for a window manager whenever a captioned
// window is hidden, unless the prefix makes X11 windows unmanaged
// (scripts/wine-env.sh does).
#pragma once

#include <windows.h>

#include "tools/driver/outcome.h"

namespace qsui {

// The control that has the keyboard focus in the dialog's thread, when it is
// the dialog or one of its controls; otherwise the dialog itself.
HWND FocusedWindow(HWND dialog);

// Presses the button with this id.
Outcome ClickButton(HWND dialog, int id);

// Clicks the check box with this id until its state is the one asked for,
// and waits until it shows that state.
Outcome SetCheckBox(HWND dialog, int id, bool checked);

Outcome PressEnter(HWND dialog);
Outcome PressEscape(HWND dialog);
// F1, which the dialog manager turns into WM_HELP.
Outcome PressF1(HWND dialog);
Outcome PressAltF4(HWND dialog);

// Alt+F4 typed on the keyboard, through the system's input queue (SendInput):
// it goes to whatever window has the focus, so the dialog must be in the
// foreground. For comparing the posted form with the real one.
Outcome TypeAltF4();

// A left click with the mouse at this point of the screen, through the
// system's input queue (SendInput): the window under the pointer gets it,
// and is activated by it as by the operator's hand.
Outcome ClickAtScreenPoint(POINT point);

}  // namespace qsui
