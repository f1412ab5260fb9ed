// One running stand-in viewer, as a test sees it: its log, its window and
// its process, found through the log it was told to keep.
#pragma once

#include <windows.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "base/handle.h"
#include "support/text.h"

struct ViewerLogEntry {
    long long us = 0;   // the viewer's performance counter, microseconds
    std::string event;  // one of the QSV_LOG_ names
    std::string text;   // the rest of the line
};

// A message that reached the viewer (a "recv" entry).
struct ViewerReceived {
    long long us = 0;
    unsigned message = 0;
    unsigned long long wParam = 0;
    long long lParam = 0;
};
inline void PrintTo(const ViewerReceived& r, std::ostream* os)
{
    *os << r.message << " " << r.wParam << " " << r.lParam << " at " << r.us << " us";
}

std::vector<ViewerLogEntry> ReadViewerLog(const std::wstring& path);

// Ends every stand-in viewer that the process parentId started and that is
// still running: viewers whose log never showed up cannot be reached
// otherwise. Returns how many there were.
int EndViewersStartedBy(DWORD parentId);

class CStandInViewer {
public:
    explicit CStandInViewer(std::wstring logPath) : m_logPath(std::move(logPath)) {}
    ~CStandInViewer();  // ends the process if it still runs
    CStandInViewer(const CStandInViewer&) = delete;
    CStandInViewer& operator=(const CStandInViewer&) = delete;

    // Waits until the log shows the viewer's window, then takes hold of its
    // process. False when that does not happen within the time limit.
    bool WaitUntilReady(DWORD timeoutMs);

    std::vector<ViewerLogEntry> Log() const { return ReadViewerLog(m_logPath); }
    std::vector<ViewerReceived> Received() const;
    // The first entry of the event, or null.
    static const ViewerLogEntry* Find(const std::vector<ViewerLogEntry>& log, const char* event);
    // Polls the log until pred holds for it; false after the time limit.
    bool WaitForLog(const std::function<bool(const std::vector<ViewerLogEntry>&)>& pred, DWORD timeoutMs) const;

    // Sends a control message (viewer_control.h) and waits for it to be done.
    bool Control(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Asks the viewer to end and waits for its process to be gone.
    bool Exit(DWORD timeoutMs);
    bool IsRunning() const;

    HWND Window() const { return m_hWnd; }

private:
    std::wstring m_logPath;
    CHandle m_hProcess;
    HWND m_hWnd = nullptr;
};
