// The stand-in viewer's command line: /INI="<path>" /HWND=0x<hex>.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct CViewerArgs {
    std::vector<std::wstring> args;  // every argument as the platform's parser splits them
    std::wstring iniPath;            // from /INI=
    HWND target = nullptr;           // from /HWND=0x
};

CViewerArgs ParseViewerArgs(const wchar_t* commandLine);
