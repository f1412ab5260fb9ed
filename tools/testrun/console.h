// The runner's own output: lines on its standard output (and in a copy of
// it in the reports), from every lane. On a console, below them, one status
// line tells what each lane runs now; it is not part of the copy.
#pragma once

#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

#include "base/handle.h"

namespace qstestrun {

class CConsole {
public:
    explicit CConsole(int lanes);

    // Also writes every line to the file from now on.
    bool CopyTo(const std::wstring& path);

    // Writes text (UTF-8; lines ended by '\n').
    void Write(const std::string& text);

    // What a lane runs now; empty when it runs nothing.
    void SetStatus(int lane, const std::string& text);

private:
    void Put(const std::string& text);
    void DrawStatus();
    void EraseStatus();

    std::mutex m_lock;
    HANDLE m_out;
    bool m_isConsole = false;
    bool m_statusShown = false;
    std::vector<std::string> m_status;
    CHandle m_copy;
};

}  // namespace qstestrun
