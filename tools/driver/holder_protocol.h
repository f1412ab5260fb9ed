// How a test talks to the foreground holder program.
#pragma once

#include <windows.h>

// Caption of the holder's window.
#define QS_HOLDER_CAPTION L"QS foreground holder"
// Window class of the holder's window.
#define QS_HOLDER_CLASS L"QsForegroundHolder"
// Posted to the holder's window: take the foreground now.
#define QS_HOLDER_TAKE (WM_APP + 1)
// The holder's exit code when it could not make its window: this bit, with
// the Win32 error of the failed call in the low word.
#define QS_HOLDER_NO_WINDOW 0x20000u
