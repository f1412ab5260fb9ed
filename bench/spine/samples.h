// Times taken by the bench, what it says about a set of them, and the files
// it keeps them in.
#pragma once

#include <string>
#include <vector>

namespace bench {

// Microseconds on the performance counter.
double NowUs();

// Nearest-rank percentile (0-100) of the values; 0 when there are none.
double Percentile(std::vector<double> values, double p);

// A fresh .txt file name in the temporary folder; empty when there is none.
std::wstring TempFilePath(const wchar_t* prefix);

// Writes the values, one a line, to path; false when it cannot be written.
bool WriteSamples(const std::wstring& path, const std::vector<double>& values);

}  // namespace bench
