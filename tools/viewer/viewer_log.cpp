#include "viewer_log.h"

#include <cstdio>

namespace {

std::string ToUtf8(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                   nullptr, nullptr);
    if (size <= 0)
        return std::string();
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], size, nullptr,
                        nullptr);
    return out;
}

}  // namespace

CViewerLog::~CViewerLog()
{
    if (m_hFile != INVALID_HANDLE_VALUE)
        CloseHandle(m_hFile);
}

BOOL CViewerLog::Open(const std::wstring& path)
{
    if (path.empty())
        return FALSE;
    m_hFile = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return m_hFile != INVALID_HANDLE_VALUE;
}

long long CViewerLog::Now()
{
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    long long whole = counter.QuadPart / frequency.QuadPart;
    long long part = counter.QuadPart % frequency.QuadPart;
    return whole * 1000000 + part * 1000000 / frequency.QuadPart;
}

void CViewerLog::Write(const char* event, const std::wstring& text)
{
    long long now = Now();
    if (m_hFile == INVALID_HANDLE_VALUE)
        return;
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%lld ", now);
    std::string line = stamp;
    line += event;
    if (!text.empty()) {
        line += ' ';
        line += ToUtf8(text);
    }
    line += '\n';
    DWORD written = 0;
    // One write per line: a reader never sees half of one.
    WriteFile(m_hFile, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}
