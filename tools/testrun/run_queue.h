// The order in which the lanes take the kit's program runs (a program, or
// one shard of it). A real desktop has one foreground: the runs that need
// the desktop go to lane 0 alone, one after another; the others go to any
// lane, lane 0 taking them once its desktop runs are done. Within each kind
// the longest time limit comes first, as ctest orders by cost: a long run
// started last would stretch the whole run. Plain C++; the lanes take runs
// from their own threads.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "tools/testrun/manifest.h"

namespace qstestrun {

struct PlannedRun {
    const TestProgram* program = nullptr;
    int shard = 0;
    std::string name;  // ctest's: the program's, with ".SHARD" when it has shards
};

// Every run of the programs: each shard of each.
std::vector<PlannedRun> PlanRuns(const std::vector<const TestProgram*>& programs);

class CRunQueue {
public:
    explicit CRunQueue(std::vector<PlannedRun> runs);

    // The next run for the lane; false when there is none left for it.
    bool Next(int lane, PlannedRun* run);

    // Takes nothing more out.
    void Close();

private:
    std::mutex m_lock;
    std::vector<PlannedRun> m_desktop;  // in order
    std::vector<PlannedRun> m_others;
    size_t m_nextDesktop = 0;
    size_t m_nextOther = 0;
    bool m_closed = false;
};

}  // namespace qstestrun
