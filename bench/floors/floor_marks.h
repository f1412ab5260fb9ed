// The floor's side of the bench's start-up breakdown: the marks of the
// relay's start log, in its file format, so that the bench reads both
// alike. Off unless the environment names a file in QSRELAY_START.
#pragma once

namespace floors {

enum class StartMark { Loaded, Opening, Made, WindowSet, FirstRead, FirstWritten, Count };

// Keeps the first time each mark is reached (Loaded is the program's own
// initialisation, before its entry point). Each mark is stamped by one
// thread only.
void StampStart(StartMark mark);

// Writes the file, when on.
void SaveStartMarks();

}  // namespace floors
