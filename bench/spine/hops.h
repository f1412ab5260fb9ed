// Where the time of a round trip goes: the monitor started with the relay's
// hop log on (QSRELAY_HOPS), a run of command 8 round trips timed here, and
// the relay's times of each request matched to them on the shared clock.
#pragma once

#include <vector>

#include "bench/spine/figure_table.h"

namespace bench {

// Adds the median of each hop over `requests` round trips to figures (no
// floor). False when the monitor or its log failed.
bool MeasureHops(int requests, std::vector<Figure>& figures);

}  // namespace bench
