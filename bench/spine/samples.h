// Times taken by the bench, and what it says about a set of them.
#pragma once

#include <string>
#include <vector>

namespace bench {

// Microseconds on the performance counter.
double NowUs();

// Nearest-rank percentile (0-100) of the values; 0 when there are none.
double Percentile(std::vector<double> values, double p);

// Writes the values, one a line, to path; false when it cannot be written.
bool WriteSamples(const std::wstring& path, const std::vector<double>& values);

}  // namespace bench
