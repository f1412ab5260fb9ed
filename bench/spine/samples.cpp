#include "bench/spine/samples.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "tools/driver/paths.h"

namespace bench {

double NowUs()
{
    // The counter's frequency is fixed while the system runs, so it is asked for once.
    static const LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) * 1e6 / double(frequency.QuadPart);
}

std::wstring TempFilePath(const wchar_t* prefix)
{
    wchar_t temp[MAX_PATH];
    if (!GetTempPathW(MAX_PATH, temp))
        return std::wstring();
    return std::wstring(temp) + qsui::UniqueName(prefix) + L".txt";
}

double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Adding 0.999999 before the cut rounds the rank up: the median of 5 values gives 2.5, then 3,
    // the third smallest. The clamp turns rank 0, from p = 0, into 1.
    size_t rank = static_cast<size_t>(p / 100.0 * static_cast<double>(values.size()) + 0.999999);
    rank = std::min(std::max<size_t>(rank, 1), values.size());
    return values[rank - 1];
}

bool WriteSamples(const std::wstring& path, const std::vector<double>& values)
{
    FILE* file = _wfopen(path.c_str(), L"w");
    if (!file)
        return false;
    for (double v : values)
        std::fprintf(file, "%.3f\n", v);
    // Buffered output may fail only at closing, so that result counts too.
    return std::fclose(file) == 0;
}

}  // namespace bench
