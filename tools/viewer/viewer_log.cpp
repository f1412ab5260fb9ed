/*
 * Appends time-stamped event lines to a file. Open has to succeed before Write puts anything out,
 * and Now supplies the stamp.
 */
#include "viewer_log.h"

#include <cstdio>

#include "support/text.h"

BOOL CViewerLog::Open(const std::wstring& path)
{
    if (path.empty())
        return FALSE;
    // Append access without general write access puts each write at the current end of the file.
    m_hFile.Reset(CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    return m_hFile.IsValid();
}

long long CViewerLog::Now()
{
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    // Splitting off whole seconds keeps the multiplication from overflowing on large counters:
    // 25,000,001 ticks at 10 MHz give 2 and 5,000,001, hence 2,500,000.
    long long whole = counter.QuadPart / frequency.QuadPart;
    long long part = counter.QuadPart % frequency.QuadPart;
    return whole * 1000000 + part * 1000000 / frequency.QuadPart;
}

void CViewerLog::Write(const char* event, const std::wstring& text)
{
    long long now = Now();
    if (!m_hFile)
        return;
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%lld ", now);
    std::string line = stamp;
    line += event;
    if (!text.empty()) {
        line += ' ';
        line += Utf8(text);
    }
    line += '\n';
    DWORD written = 0;
    // One write per line: a reader never sees half of one.
    WriteFile(m_hFile.Get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}
