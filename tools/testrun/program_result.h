// What one run of a test program (or of one of its shards) counts as: its
// cases as its output showed them, and a failure for how the program ended
// when that is not how a GoogleTest program ends after its cases: not
// started, stopped at its time limit, crashed or ended from outside, or
// ended with status 0 without the report GoogleTest writes as its last act.
// A case the program was running when it stopped fails with the reason.
// Plain C++.
#pragma once

#include <string>
#include <vector>

#include "tools/testrun/case_output.h"

namespace qstestrun {

// How the process ended.
struct ProgramEnd {
    bool started = true;
    std::string startError;    // why it did not start
    bool timedOut = false;     // ended at its time limit
    bool interrupted = false;  // ended because the run was stopped
    int limitSeconds = 0;
    unsigned long exitCode = 0;
    bool reportWritten = true;  // GoogleTest's XML report is there
};

struct ProgramRun {
    std::string name;     // the program's, or the shard's: notices_test.1
    std::string program;  // notices_test
    int shard = 0;
    int shards = 1;
    bool desktop = false;
    double seconds = 0;
    std::vector<CaseResult> cases;  // with a case "NAME (the program)" for a program that ended badly
};

// The name of the case that stands for the program itself.
std::string ProgramCaseName(const std::string& runName);

// The run's cases: those the reader saw, a running case failed with the
// reason the program stopped, and a failure of the program when it ended
// badly between its cases.
void FinishRun(COutputReader* reader, const ProgramEnd& end, ProgramRun* run);

}  // namespace qstestrun
