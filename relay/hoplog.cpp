#include "relay/hoplog.h"

#include <windows.h>

#include <cstdio>

namespace relay {

void CHopLog::Open()
{
    wchar_t path[MAX_PATH];
    const DWORD n = GetEnvironmentVariableW(L"QSRELAY_HOPS", path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return;
    m_path.assign(path, n);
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
    for (const Record& r : m_records)
        std::fprintf(file, "%lld %lld %lld %lld\n", static_cast<long long>(r.us[0]), static_cast<long long>(r.us[1]),
                     static_cast<long long>(r.us[2]), static_cast<long long>(r.us[3]));
    std::fclose(file);
}

int64_t CHopLog::Now()
{
    static const int64_t frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t.QuadPart / frequency * 1000000 + t.QuadPart % frequency * 1000000 / frequency;
}

}  // namespace relay
