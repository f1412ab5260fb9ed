// How a test drives the stand-in preview viewer, and what the viewer writes
// to its log. Shared by the viewer program and the tests that use it.
//
// Command line: the one QSMON gives it, ` /INI="<path>" /HWND=0x<hex>`.
//
// INI file (the /INI path; when that names a folder, the file kViewerIniName
// inside it), section [viewer]:
//   Log=<path>                 the file the viewer appends its record to
//   Handover=post|send|none    how it hands over its window at start-up
//                              (default none: wait for QSV_HANDOVER)
//   Reply32770=<n>             what it answers to 32770 (default 0)
//   Reply32772=<n>             what it answers to 32772 (default 0)
//   HangAfter=<n>              after logging the n-th 32770 or 32772 it
//                              receives, it stops answering for good, like a
//                              viewer that hangs (default 0: never)
//
// Log: UTF-8 lines "<microseconds> <event>[ <text>]", in the order things
// happened; the times come from the performance counter of the viewer.
#pragma once

#include <windows.h>

// Control messages, sent by the test to the viewer's window (its handle is
// logged as QSV_LOG_WINDOW). Each returns 1 once done. They lie clear of
// 32769-32773, which start at WM_APP too.
enum : UINT {
    QSV_HANDOVER = WM_APP + 0x200 + 1,       // hand over the window to QSMON (32769); wParam: QSV_POST/QSV_SEND
    QSV_REPORTSTATUS = WM_APP + 0x200 + 2,   // report status wParam (32771); lParam: QSV_POST/QSV_SEND
    QSV_REPORTCLOSED = WM_APP + 0x200 + 3,   // report the viewer closed (32773); lParam: QSV_POST/QSV_SEND
    QSV_SETREPLY = WM_APP + 0x200 + 4,       // answer message wParam (32770 or 32772) with lParam from now on
    QSV_EXIT = WM_APP + 0x200 + 5,           // end the process
};

enum : WPARAM { QSV_POST = 0, QSV_SEND = 1 };

// The class of the viewer's window: also what tells the stand-in's program
// file from another viewer's.
#define QSV_WINDOW_CLASS L"QsStandInViewer"

// The INI file's names.
#define QSV_INI_NAME L"viewer.ini"
#define QSV_INI_SECTION L"viewer"
#define QSV_KEY_LOG L"Log"
#define QSV_KEY_HANDOVER L"Handover"
#define QSV_KEY_REPLYPARAMS L"Reply32770"
#define QSV_KEY_REPLYSIGNAL L"Reply32772"
#define QSV_KEY_HANGAFTER L"HangAfter"

// Log events, with the text that follows each.
#define QSV_LOG_PID "pid"            // the viewer's process id, decimal
#define QSV_LOG_STARTUP "startup"    // "<dwFlags> <wShowWindow>" of its start-up information
#define QSV_LOG_CMDLINE "cmdline"    // its whole command line, exactly
#define QSV_LOG_ARG "arg"            // "<index> <argument>", one per parsed argument
#define QSV_LOG_TARGET "target"      // the window from /HWND, "0x" and 16 hex digits
#define QSV_LOG_WINDOW "window"      // its own window, "0x" and 16 hex digits
#define QSV_LOG_HANDOVER "handover"  // "post" or "send", just before 32769 goes out
#define QSV_LOG_HANDED "handed"      // a sent 32769 has returned
#define QSV_LOG_RECV "recv"          // "<message> <wParam unsigned> <lParam signed> <reply>"
#define QSV_LOG_STATUS "status"      // "<value>", just before 32771 goes out
#define QSV_LOG_CLOSED "closed"      // just before 32773 goes out
#define QSV_LOG_EXIT "exit"          // the message loop has ended
