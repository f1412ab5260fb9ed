/*
 * Reads the start-up marks a program left in a file, turns them into milliseconds since its
 * creation, and reports their medians over many starts, monitor beside floor. A negative value
 * stands for an unreached mark from reading through to the median, which leaves it out.
 */
#include "bench/spine/start_marks.h"

#include <windows.h>

#include <cstdio>

#include "bench/spine/samples.h"

namespace bench {

bool ReadStartMarks(const std::wstring& path, double createdUs, StartMarks* marks)
{
    FILE* file = _wfopen(path.c_str(), L"r");
    if (!file)
        return false;
    long long us[kStartMarks] = {};
    size_t read = 0;
    while (read < kStartMarks && std::fscanf(file, "%lld", &us[read]) == 1)
        ++read;
    std::fclose(file);
    // The file is removed before the count is checked, so an incomplete one is gone too, and marks
    // is left untouched.
    DeleteFileW(path.c_str());
    if (read != kStartMarks)
        return false;
    // A creation at 1000000 us and a mark at 1012500 give 12.5 ms.
    for (size_t i = 0; i < kStartMarks; ++i)
        (*marks)[i] = us[i] > 0 ? (double(us[i]) - createdUs) / 1000.0 : -1;
    return true;
}

void AddStartMarks(const std::vector<StartMarks>& monitor, const std::vector<StartMarks>& floor,
                   std::vector<Figure>& figures)
{
    // In the order the monitor reaches them; the floor makes its window
    // before its pipe.
    static const char* const kNames[kStartMarks] = {
        "start-up: program's first code (process, DLLs), median",
        "start-up: server opening begins, median",
        "start-up: server made, pipe listening, median",
        "start-up: request window made and set, median",
        "start-up: first frame read, median",
        "start-up: first answer written, median",
    };
    // If no start reached the mark, the median is 0, which the table shows as a dash when it is
    // the floor's.
    auto median = [](const std::vector<StartMarks>& starts, size_t mark) {
        std::vector<double> values;
        for (const StartMarks& s : starts)
            if (s[mark] >= 0)
                values.push_back(s[mark]);
        return Percentile(values, 50);
    };
    for (size_t i = 0; i < kStartMarks; ++i)
        figures.push_back({kNames[i], "ms", median(monitor, i), median(floor, i), 0, "bench_floor_window"});
}

}  // namespace bench
