// A QSMON process of the test's own (the harness's QsmonProcess), and the
// requests the viewer tests send it, answered in the viewer commands' terms.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "protocol/lmproto.h"
#include "relay/qsrelay.h"
#include "tools/driver/qsmon_process.h"

struct MonitorAnswer {
    int transport = -1;  // RTOU_OK when the response came back whole
    int32_t nResult = 0;
    int32_t nStatus = 0;  // the status layout's field (commands 19 and 21)
};

class CMonitorSession {
public:
    // How long a request that QSMON answers at once may take.
    static constexpr DWORD kAnswerTimeoutMs = 10000;

    CMonitorSession() = default;
    ~CMonitorSession() = default;
    CMonitorSession(const CMonitorSession&) = delete;
    CMonitorSession& operator=(const CMonitorSession&) = delete;

    // Starts qsmon.exe from the test program's folder with a fresh server
    // name as its whole command line, and waits until it answers a request.
    bool Start(std::wstring* error);

    MonitorAnswer Send(const LMREQUEST& request);
    MonitorAnswer Command(int32_t code);  // a command without payload
    MonitorAnswer ViewerOpen(const std::wstring& iniPath);
    MonitorAnswer ViewerParams(int32_t wParam, int32_t lParam);

    // Sends command 255 and waits for the process to end.
    bool Shutdown(DWORD timeoutMs);
    bool HasExited() const;
    DWORD ProcessId() const { return m_qsmon.ProcessId(); }

private:
    qsui::QsmonProcess m_qsmon;
};

// The folder of the running test program, with a trailing backslash.
std::wstring TestProgramFolder();
