/*
 * Collects start times in memory and opens the file only when saving, so no file work falls
 * between the marks.
 */
#include "bench/floors/floor_marks.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "relay/timinglog.h"

namespace floors {

namespace {

constexpr int kMarks = static_cast<int>(StartMark::Count);
int64_t g_us[kMarks] = {};
const int64_t g_loadedUs = relay::MicrosecondsNow();

}  // namespace

void StampStart(StartMark mark)
{
    int64_t& slot = g_us[static_cast<int>(mark)];
    // 0 means not yet stamped, so later calls keep the first time.
    if (slot == 0)
        slot = relay::MicrosecondsNow();
}

void SaveStartMarks()
{
    const std::wstring path = relay::TimingLogPath(L"QSRELAY_START");
    if (path.empty())
        return;
    g_us[static_cast<int>(StartMark::Loaded)] = g_loadedUs;
    FILE* file = _wfopen(path.c_str(), L"w");
    if (!file)
        return;
    // One line in enum order; a mark never reached is written as 0.
    for (int i = 0; i < kMarks; ++i)
        std::fprintf(file, i ? " %lld" : "%lld", static_cast<long long>(g_us[i]));
    std::fprintf(file, "\n");
    std::fclose(file);
}

}  // namespace floors
