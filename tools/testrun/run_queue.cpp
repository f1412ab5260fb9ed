/*
 * Spreads the programs' shards over a desktop list and a list of the others, and hands them to the
 * lanes one at a time. The constructor fills both lists; after that only the indexes and the
 * closed flag change, under the lock, so each run goes out at most once.
 */
#include "tools/testrun/run_queue.h"

#include <algorithm>

namespace qstestrun {

std::vector<PlannedRun> PlanRuns(const std::vector<const TestProgram*>& programs)
{
    std::vector<PlannedRun> runs;
    for (const TestProgram* program : programs) {
        for (int shard = 0; shard < program->shards; ++shard) {
            PlannedRun run;
            run.program = program;
            run.shard = shard;
            run.name = program->shards > 1 ? program->name + "." + std::to_string(shard) : program->name;
            runs.push_back(run);
        }
    }
    return runs;
}

CRunQueue::CRunQueue(std::vector<PlannedRun> runs)
{
    // Stable, so that equal limits keep their planned order: 60, 300, 60 become 300, the first 60,
    // the second 60.
    std::stable_sort(runs.begin(), runs.end(), [](const PlannedRun& a, const PlannedRun& b) {
        return a.program->timeoutSeconds > b.program->timeoutSeconds;
    });
    for (const PlannedRun& run : runs)
        (run.program->desktop ? m_desktop : m_others).push_back(run);
}

bool CRunQueue::Next(int lane, PlannedRun* run)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_closed)
        return false;
    // Another lane can get false while desktop runs still wait, since only lane 0 may take them.
    if (lane == 0 && m_nextDesktop < m_desktop.size()) {
        *run = m_desktop[m_nextDesktop++];
        return true;
    }
    if (m_nextOther < m_others.size()) {
        *run = m_others[m_nextOther++];
        return true;
    }
    return false;
}

void CRunQueue::Close()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_closed = true;
}

}  // namespace qstestrun
