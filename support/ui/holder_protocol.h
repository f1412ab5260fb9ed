// How a test talks to the foreground holder program.
#pragma once

#include <windows.h>

// Caption of the holder's window.
#define QS_HOLDER_CAPTION L"QS foreground holder"
// Window class of the holder's window.
#define QS_HOLDER_CLASS L"QsForegroundHolder"
// Posted to the holder's window: take the foreground now.
#define QS_HOLDER_TAKE (WM_APP + 1)
