// The stand-in viewer's record of what happened to it, one line per event.
#pragma once

#include <windows.h>

#include <string>

#include "base/handle.h"

class CViewerLog {
public:
    CViewerLog() = default;
    ~CViewerLog() = default;
    CViewerLog(const CViewerLog&) = delete;
    CViewerLog& operator=(const CViewerLog&) = delete;

    // Opens path for appending; without a log every Write does nothing.
    BOOL Open(const std::wstring& path);

    // Appends "<microseconds> <event>[ <text>]" and makes it visible at once.
    void Write(const char* event, const std::wstring& text = std::wstring());

    // Microseconds of the performance counter.
    static long long Now();

private:
    CHandle m_hFile;
};
