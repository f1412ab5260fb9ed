// The counts of a run: cases passed, failed and skipped (a skip is never a
// pass), and the time its programs took. Plain C++.
#pragma once

#include <vector>

#include "tools/testrun/program_result.h"

namespace qstestrun {

struct RunTally {
    int passed = 0;
    int failed = 0;
    int skipped = 0;
    double seconds = 0;  // the programs' own times, added up

    int Cases() const { return passed + failed + skipped; }
};

RunTally TallyOf(const std::vector<ProgramRun>& runs);

}  // namespace qstestrun
