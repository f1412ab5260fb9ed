// The command line of qsoperator: which window to find, and the steps to take
// on it, in the order given.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace qsop {

enum class StepKind {
    Picture,       // --shot FILE: a PNG of the window as the screen shows it
    Tick,          // --check ID
    Clear,         // --uncheck ID
    Press,         // --click ID
    Enter,         // --enter
    Escape,        // --esc
    WaitDisabled,  // --wait-disabled ID: the control has been disabled
    WaitGone,      // --wait-gone: the window has closed
    InFront,       // --in-front: the window is in the foreground and topmost
};

struct Step {
    StepKind kind = StepKind::Picture;
    int id = 0;
    std::wstring path;
};

struct Options {
    std::wstring caption;
    DWORD processId = 0;      // 0: any process
    DWORD timeoutMs = 15000;  // for the window to appear, and for each step
    bool absent = false;      // --absent: no such window is to be on screen
    std::vector<Step> steps;
};

// Parses argv; on failure returns false with the reason in *error.
bool ParseOptions(int argc, wchar_t** argv, Options* options, std::wstring* error);

extern const char kUsage[];

}  // namespace qsop
