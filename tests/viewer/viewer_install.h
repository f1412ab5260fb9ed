// The stand-in viewer in the system directory, where QSMON looks for the
// viewer program. Writing there takes an administrator on Windows (a Wine
// prefix lets its user), and a machine may hold the real viewer there,
// which the tests must neither replace nor remove: in either case the
// viewer's cases cannot run on this machine, and say why.
#pragma once

#include <string>

enum class ViewerPlacement {
    Done,     // the stand-in is there, or gone, as asked
    NotHere,  // not on this machine: *why says what stands in the way
    Failed,   // *why says what went wrong
};

// The installed program's path.
std::wstring InstalledViewerPath();

// Copies QSBmpViewer.exe from the test program's folder into the system
// directory, unless the same bytes are there already.
ViewerPlacement InstallViewerProgram(std::wstring* why);

// Takes the stand-in out of the system directory; a copy that is still
// running is moved aside instead.
ViewerPlacement RemoveViewerProgram(std::wstring* why);
