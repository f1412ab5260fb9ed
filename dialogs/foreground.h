// The two ways in which a dialog thread takes the foreground for its window,
// and the topmost placement that follows either.
#pragma once

#include <windows.h>

enum class ForegroundTechnique {
    // SetForegroundWindow alone.
    Plain,
    // SetForegroundWindow with the input of the foreground window's thread
    // attached to the calling thread, so that the platform lets the window
    // take the foreground from another program.
    AttachInput,
};

void TakeForeground(HWND hwnd, ForegroundTechnique technique);

// Makes hwnd a topmost window and shows it, keeping its place and size:
// HWND_TOPMOST with SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW.
void PlaceTopmost(HWND hwnd);
