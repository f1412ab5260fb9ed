// The stand-in viewer in the system directory of the Wine prefix the tests
// run in, where QSMON looks for the viewer program.
#pragma once

#include <string>

// The installed program's path.
std::wstring InstalledViewerPath();

// Copies QSBmpViewer.exe from the test program's folder into the system
// directory, unless the same bytes are there already.
bool InstallViewerProgram(std::wstring* error);

// Takes the program out of the system directory; a copy that is still
// running is moved aside instead.
bool RemoveViewerProgram(std::wstring* error);
