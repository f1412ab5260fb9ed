#include "relay/startlog.h"

#include <windows.h>

#include <cstdio>

#include "relay/timinglog.h"

namespace relay {

namespace {

// Taken while the module that holds this code (the relay DLL, or a program
// built with it) is initialised, before the program's own code runs.
const int64_t g_loadedUs = MicrosecondsNow();

}  // namespace

void CStartLog::Open()
{
    m_path = TimingLogPath(L"QSRELAY_START");
    if (m_path.empty())
        return;
    m_on = true;
    m_us[static_cast<uint32_t>(StartMark::Loaded)] = g_loadedUs;
}

void CStartLog::StampNow(StartMark mark)
{
    m_us[static_cast<uint32_t>(mark)] = MicrosecondsNow();
}

void CStartLog::Save() const
{
    if (!m_on)
        return;
    FILE* file = _wfopen(m_path.c_str(), L"w");
    if (!file)
        return;
    for (uint32_t i = 0; i < static_cast<uint32_t>(StartMark::Count); ++i)
        std::fprintf(file, i ? " %lld" : "%lld", static_cast<long long>(m_us[i]));
    std::fprintf(file, "\n");
    std::fclose(file);
}

}  // namespace relay
