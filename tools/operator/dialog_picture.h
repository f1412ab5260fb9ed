// The picture of a dialog as the screen shows it, saved as a PNG.
#pragma once

#include <windows.h>

#include <string>

#include "tools/driver/outcome.h"

namespace qsop {

// Photographs the window once it is fully drawn: pictures are taken, each
// after a round trip with the window's thread, until two in a row agree and
// show more than one colour, within timeoutMs; the last one is written to
// path.
qsui::Outcome TakePicture(HWND hwnd, const std::wstring& path, DWORD timeoutMs);

}  // namespace qsop
