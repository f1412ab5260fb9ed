/*
 * Counts the cases of all runs by outcome and adds up the runs' seconds, a sum that can exceed the
 * time on the clock when lanes work side by side.
 */
#include "tools/testrun/run_tally.h"

namespace qstestrun {

RunTally TallyOf(const std::vector<ProgramRun>& runs)
{
    RunTally tally;
    for (const ProgramRun& run : runs) {
        tally.seconds += run.seconds;
        for (const CaseResult& c : run.cases) {
            switch (c.outcome) {
            case CaseOutcome::Passed: ++tally.passed; break;
            case CaseOutcome::Failed: ++tally.failed; break;
            case CaseOutcome::Skipped: ++tally.skipped; break;
            }
        }
    }
    return tally;
}

}  // namespace qstestrun
