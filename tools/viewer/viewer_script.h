// What the test asks of the stand-in viewer through its INI file.
#pragma once

#include <windows.h>

#include <string>

enum class HandoverMode { None, Post, Send };

struct CViewerScript {
    std::wstring logPath;
    HandoverMode handover = HandoverMode::None;
    LRESULT replyParams = 0;  // answer to 32770
    LRESULT replySignal = 0;  // answer to 32772
    unsigned long hangAfter = 0;  // stop answering after this many of them; 0: never
};

// Reads the INI file at iniPath, or the viewer's INI file inside it when
// iniPath names a folder. Missing values keep their defaults.
CViewerScript LoadViewerScript(const std::wstring& iniPath);
