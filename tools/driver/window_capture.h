// A picture of a window as the operator would see it.
#pragma once

#include <windows.h>

#include "tools/driver/png_file.h"

// Copies what the screen shows of hwnd's window rectangle, frame and child
// controls included, into image. The window must be uncovered. Returns false
// when the platform refused. (PrintWindow is no substitute under Wine: it
// draws neither the frame nor the child controls.)
bool CaptureWindow(HWND hwnd, PixelImage& image);
