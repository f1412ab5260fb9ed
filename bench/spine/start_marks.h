// Where a start-up's time goes: the program started with the relay's start
// log on (QSRELAY_START; the window floor writes the same marks), and each
// mark read back as the time since the bench asked for the process, on the
// shared clock.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "bench/spine/figure_table.h"

namespace bench {

constexpr size_t kStartMarks = 6;
// Milliseconds from the process's creation to each mark; a negative value
// for a mark that was never reached.
typedef std::array<double, kStartMarks> StartMarks;

// Reads the marks the program wrote to path, and removes the file. False
// when there is no such file.
bool ReadStartMarks(const std::wstring& path, double createdUs, StartMarks* marks);

// Adds the median of each mark, the monitor beside the floor.
void AddStartMarks(const std::vector<StartMarks>& monitor, const std::vector<StartMarks>& floor,
                   std::vector<Figure>& figures);

}  // namespace bench
