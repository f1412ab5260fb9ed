// A stand-in for the label preview viewer, for tests: it takes QSMON's
// command line, talks to QSMON's window the way the viewer does, and records
// everything that reaches it. See viewer_control.h for how it is driven.
#include <windows.h>

#include "viewer_args.h"
#include "viewer_control.h"
#include "viewer_log.h"
#include "viewer_script.h"
#include "viewer_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    const wchar_t* commandLine = GetCommandLineW();
    CViewerArgs args = ParseViewerArgs(commandLine);
    CViewerScript script = LoadViewerScript(args.iniPath);

    CViewerLog log;
    log.Open(script.logPath);
    log.Write(QSV_LOG_PID, std::to_wstring(GetCurrentProcessId()));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    log.Write(QSV_LOG_STARTUP, std::to_wstring(startup.dwFlags) + L" " + std::to_wstring(startup.wShowWindow));
    log.Write(QSV_LOG_CMDLINE, commandLine);
    for (size_t i = 0; i < args.args.size(); ++i)
        log.Write(QSV_LOG_ARG, std::to_wstring(i) + L" " + args.args[i]);
    log.Write(QSV_LOG_TARGET, FormatHandle(args.target));

    CViewerWindow window(log, args.target, script);
    if (!window.Create(instance))
        return 1;
    log.Write(QSV_LOG_WINDOW, FormatHandle(window.m_hWnd));
    if (script.handover != HandoverMode::None)
        window.Handover(script.handover == HandoverMode::Send);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    log.Write(QSV_LOG_EXIT);
    return 0;
}
