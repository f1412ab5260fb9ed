// The one recorder of the in-process tests: what the dialog threads did that
// a test watches for, in the order they did it. The foreground hooks' actions
// come from the hook observer, the beeps from the dialogs' beep, both
// replaced while SessionTest (inprocess/session_test.h) runs a case. Compare
// what was recorded with a table of ExpectedEvent through IsSequence
// (uiharness/sequence.h).
#pragma once

#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

#include "dialogs/foreground.h"

struct DialogEvent {
    enum Kind { Forced, Beep };
    Kind kind;
    HWND hwnd;      // Forced: the window acted on; Beep: the foreground window as it sounded
    UINT message;   // Forced: the message acted on; Beep: the beep's type
    ForegroundTechnique technique;  // Forced
    DWORD threadId;       // the thread it happened on
    bool topmost;         // Beep: the foreground window was topmost
    std::wstring caption; // Beep: the caption of the beeping thread's dialog
};
void PrintTo(const DialogEvent& e, std::ostream* os);

// An entry of an expected sequence: what a recorded event must be.
struct ExpectedEvent {
    DialogEvent event;
};
// A hook took the foreground for hwnd, at message, with that technique.
ExpectedEvent Forced(HWND hwnd, UINT message, ForegroundTechnique technique);
// The simple beep, on threadId, whose dialog had caption, while dialog was
// the foreground window and topmost.
ExpectedEvent Beeped(HWND dialog, DWORD threadId, const std::wstring& caption);
bool operator==(const ExpectedEvent& expected, const DialogEvent& recorded);
void PrintTo(const ExpectedEvent& e, std::ostream* os);

// What was recorded since the case began.
std::vector<DialogEvent> RecordedEvents();
// The events whose window is hwnd.
std::vector<DialogEvent> RecordedEventsFor(HWND hwnd);
size_t RecordedBeeps();

// Starts a recording anew, with the hook observer and the beep replaced;
// StopRecording puts both back. SessionTest calls them.
void StartRecording();
void StopRecording();

bool IsTopmost(HWND hwnd);
