#include "standin_viewer.h"

#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>

#include "base/handle.h"
#include "tools/driver/temp_files.h"
#include "tools/viewer/viewer_control.h"

namespace {

const DWORD kControlTimeoutMs = 10000;
const DWORD kPollMs = 5;

// Splits a line at its first two blanks, so the text may contain blanks itself: "120 recv 5 1 2 0"
// gives us 120, event "recv" and text "5 1 2 0".
ViewerLogEntry ParseLine(const std::string& line)
{
    ViewerLogEntry entry;
    size_t firstSpace = line.find(' ');
    entry.us = std::strtoll(line.substr(0, firstSpace).c_str(), nullptr, 10);
    if (firstSpace == std::string::npos)
        return entry;
    size_t secondSpace = line.find(' ', firstSpace + 1);
    entry.event = line.substr(firstSpace + 1, secondSpace == std::string::npos ? std::string::npos
                                                                                : secondSpace - firstSpace - 1);
    if (secondSpace != std::string::npos)
        entry.text = line.substr(secondSpace + 1);
    return entry;
}

}  // namespace

std::vector<ViewerLogEntry> ReadViewerLog(const std::wstring& path)
{
    std::vector<ViewerLogEntry> entries;
    std::string content;
    if (!ReadWholeFile(path, &content))
        return entries;

    // Only whole lines count; a line still being written has no end yet.
    size_t start = 0;
    for (size_t end; (end = content.find('\n', start)) != std::string::npos; start = end + 1)
        entries.push_back(ParseLine(content.substr(start, end - start)));
    return entries;
}

int EndViewersStartedBy(DWORD parentId)
{
    const CHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return 0;
    int ended = 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry)) {
        if (entry.th32ParentProcessID != parentId || _wcsicmp(entry.szExeFile, L"QSBmpViewer.exe") != 0)
            continue;
        const CHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID));
        if (!process)
            continue;
        // TerminateProcess returns before the process is gone, hence the wait; a viewer that could
        // not be terminated is not counted.
        if (TerminateProcess(process.Get(), 1)) {
            WaitForSingleObject(process.Get(), 5000);
            ++ended;
        }
    }
    return ended;
}

CStandInViewer::~CStandInViewer()
{
    // A viewer that never became ready has no process handle and is left alone here.
    if (m_hProcess && IsRunning() && !Exit(5000))
        TerminateProcess(m_hProcess.Get(), 1);
}

// The result points into log, so the caller must keep that vector alive while using it.
const ViewerLogEntry* CStandInViewer::Find(const std::vector<ViewerLogEntry>& log, const char* event)
{
    for (const ViewerLogEntry& entry : log)
        if (entry.event == event)
            return &entry;
    return nullptr;
}

bool CStandInViewer::WaitForLog(const std::function<bool(const std::vector<ViewerLogEntry>&)>& pred,
                                DWORD timeoutMs) const
{
    ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        if (pred(Log()))
            return true;
        if (GetTickCount64() > deadline)
            return false;
        Sleep(kPollMs);
    }
}

bool CStandInViewer::WaitUntilReady(DWORD timeoutMs)
{
    bool ready = WaitForLog([](const std::vector<ViewerLogEntry>& log) { return Find(log, QSV_LOG_WINDOW); },
                            timeoutMs);
    if (!ready)
        return false;
    std::vector<ViewerLogEntry> log = Log();
    // Only the window entry was waited for, so the viewer has to log its process id before its
    // window.
    DWORD pid = static_cast<DWORD>(std::strtoul(Find(log, QSV_LOG_PID)->text.c_str(), nullptr, 10));
    m_hWnd = reinterpret_cast<HWND>(
        static_cast<uintptr_t>(std::strtoull(Find(log, QSV_LOG_WINDOW)->text.c_str(), nullptr, 16)));
    m_hProcess.Reset(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    return m_hProcess && IsWindow(m_hWnd);
}

std::vector<ViewerReceived> CStandInViewer::Received() const
{
    std::vector<ViewerReceived> received;
    for (const ViewerLogEntry& entry : Log()) {
        if (entry.event != QSV_LOG_RECV)
            continue;
        ViewerReceived r;
        r.us = entry.us;
        long long reply = 0;
        // The text holds message, wParam, lParam and the reply, all decimal; the reply is read but
        // not kept.
        std::sscanf(entry.text.c_str(), "%u %llu %lld %lld", &r.message, &r.wParam, &r.lParam, &reply);
        received.push_back(r);
    }
    return received;
}

bool CStandInViewer::Control(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Success takes both a send that finished in time and an answer of 1 from the window.
    DWORD_PTR result = 0;
    return m_hWnd && SendMessageTimeoutW(m_hWnd, message, wParam, lParam, SMTO_NORMAL, kControlTimeoutMs, &result) &&
           result == 1;
}

bool CStandInViewer::Exit(DWORD timeoutMs)
{
    if (!m_hProcess)
        return false;
    if (IsRunning())
        Control(QSV_EXIT);
    // The wait decides the result, even when the control message failed; a process that has
    // already ended gives true at once.
    return WaitForSingleObject(m_hProcess.Get(), timeoutMs) == WAIT_OBJECT_0;
}

bool CStandInViewer::IsRunning() const
{
    // A process handle is signalled once the process ends, so a zero wait times out only while it
    // runs.
    return m_hProcess && WaitForSingleObject(m_hProcess.Get(), 0) == WAIT_TIMEOUT;
}
