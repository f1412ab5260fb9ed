// The monitor's windows of every kind that a foreground hook brings in
// front, for the tests that watch the forcing through the monitor's test
// build (tests/faults): each with the request that opens it, how it ends,
// and the technique its hook takes the foreground with.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "faults/hook_record.h"
#include "protocol/lmproto.h"
#include "tools/driver/pending_reply.h"
#include "tools/driver/qsmon_process.h"
#include "tools/driver/requests.h"

namespace qsui {

struct MonitorWindowCase {
    const char* name;
    LMREQUEST open;
    std::wstring title;
    LMREQUEST close;        // ends it: a request, or command 0 to press Cancel
    const char* technique;  // as the hook record spells it
};

inline void PrintTo(const MonitorWindowCase& c, std::ostream* os) { *os << c.name; }

inline const wchar_t kMonitorWindowText[] = L"标签即将用完。";

// The message box of command 1 and the open tape-feed notice take the
// foreground plainly; every other window joins the input of the foreground
// window's thread.
inline const MonitorWindowCase kMonitorWindows[] = {
    {"MessageBox", MakeMessageBoxRequest(LMCMD_MSGBOX, L"前台 1", kMonitorWindowText, MB_OKCANCEL), L"前台 1",
     MakeRequest(0), kPlainTechnique},
    {"MessageBoxForeground",
     MakeMessageBoxRequest(LMCMD_MSGBOXFOREGROUND, L"前台 26", kMonitorWindowText, MB_OKCANCEL), L"前台 26",
     MakeRequest(0), kAttachInputTechnique},
    {"TapeCheck", MakeTitledRequest(LMCMD_TAPECHECK, L"前台 1001", 263, 264), L"前台 1001", MakeRequest(0),
     kAttachInputTechnique},
    {"TapeCheckRemain", MakeTitledRequest(LMCMD_TAPECHECKREMAIN, L"前台 1011", 263, 264, 1), L"前台 1011",
     MakeRequest(0), kAttachInputTechnique},
    {"ReprintConfirm", MakeTitledRequest(LMCMD_REPRINTCONFIRM, L"前台 1009", 3), L"前台 1009", MakeRequest(0),
     kAttachInputTechnique},
    {"FeedNotice", MakeTitledRequest(LMCMD_FEEDNOTICE, L"前台 1002", 0, 0), L"前台 1002",
     MakeTitledRequest(LMCMD_FEEDNOTICE, L"", 0, 1), kPlainTechnique},
    {"FeedAndCutNotice", MakeTitledRequest(LMCMD_FEEDNOTICE, L"前台 1003", 1, 0), L"前台 1003",
     MakeTitledRequest(LMCMD_FEEDNOTICE, L"", 0, 1), kPlainTechnique},
    {"CleaningNotice", MakeTitledRequest(LMCMD_CLEANINGNOTICE, L"前台 1010", 0, 0), L"前台 1010",
     MakeTitledRequest(LMCMD_CLEANINGNOTICE, L"", 0, 1), kPlainTechnique},
    {"Printing", MakeTitledRequest(LMCMD_PRINTING, L"前台 1004", 0, 3), L"前台 1004",
     MakeRequest(LMCMD_DAKOKUPRINT), kAttachInputTechnique},
    {"PrintingEx", MakeTitledRequest(LMCMD_PRINTINGEX, L"前台 1012", 0, 3), L"前台 1012",
     MakeRequest(LMCMD_DAKOKUPRINT), kAttachInputTechnique},
};

// Sends the case's request (its reply to come in *pending) and waits until
// its window is visible and topmost, in *window.
::testing::AssertionResult OpenMonitorWindow(QsmonProcess& qsmon, const MonitorWindowCase& c,
                                             std::optional<PendingReply>* pending, HWND* window);

// Ends the window as the case says: the operator presses Cancel, or the
// close request is sent; either way the request that opened it is answered
// with nResult 1 and the window goes.
::testing::AssertionResult EndMonitorWindow(const QsmonProcess& qsmon, const MonitorWindowCase& c,
                                            PendingReply& pending, HWND window);

}  // namespace qsui
