/*
 * Reads the log's file name from the environment at opening and, if there was one, writes the
 * collected times as text at closing.
 */
#include "relay/hoplog.h"

#include <windows.h>

#include <cstdio>

#include "relay/timinglog.h"

namespace relay {

void CHopLog::Open()
{
    m_path = TimingLogPath(L"QSRELAY_HOPS");
    if (m_path.empty())
        return;
    // Room for all records now, so Begin never reallocates while requests are being timed.
    m_records.reserve(kCapacity);
    m_on = true;
}

void CHopLog::Save() const
{
    if (!m_on)
        return;
    FILE* file = _wfopen(m_path.c_str(), L"w");
    if (!file)
        return;
    // A hop that was not reached prints as 0.
    for (const Record& r : m_records)
        std::fprintf(file, "%lld %lld %lld %lld\n", static_cast<long long>(r.us[0]), static_cast<long long>(r.us[1]),
                     static_cast<long long>(r.us[2]), static_cast<long long>(r.us[3]));
    std::fclose(file);
}

}  // namespace relay
