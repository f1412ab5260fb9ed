// qssend's exit codes: one table, which its usage prints and every path
// keeps. Plain C++.
#pragma once

namespace qssend {

constexpr int kExitDone = 0;       // done: answered, started, listed, summed up; a replay with every answer the same
constexpr int kExitDifferent = 1;  // a replay in which an answer differs from the recorded one
constexpr int kExitUsage = 2;      // bad arguments, a file or program that cannot be used, a trace with no line to use
constexpr int kExitNoAnswer = 3;   // no answer: the server is not there, is silent, ended, or is another's
constexpr int kExitNoMemory = 4;   // qssend itself failed: out of memory

struct ExitCodeInfo {
    int code;
    const char* meaning;
};

// In the order of the codes, as the usage and the README list them.
inline constexpr ExitCodeInfo kExitCodes[] = {
    {kExitDone, "done: answered, started, listed or summed up; a replay: every answer the same"},
    {kExitDifferent, "a replay: an answer differs from the recorded one"},
    {kExitUsage,
     "bad arguments; a file that cannot be read or a program that cannot be started (with the\n"
     "   system's reason), also in the session asked for; a trace of which not one line can be\n"
     "   replayed or summed up"},
    {kExitNoAnswer,
     "no answer: the server cannot be reached or did not answer in time, the monitor started\n"
     "   ended or did not serve, or another process serves the name already"},
    {kExitNoMemory, "qssend ran out of memory"},
};

}  // namespace qssend
