// A fresh folder for one test, with the INI files that tell stand-in viewers
// what to do and the logs they keep. Removed with everything in it.
#pragma once

#include <string>

struct ViewerScriptSpec {
    const wchar_t* handover = L"none";  // post, send or none
    long long replyParams = 0;          // answer to 32770
    long long replySignal = 0;          // answer to 32772
};

class CViewerWorkspace {
public:
    CViewerWorkspace();
    ~CViewerWorkspace();
    CViewerWorkspace(const CViewerWorkspace&) = delete;
    CViewerWorkspace& operator=(const CViewerWorkspace&) = delete;

    // The folder, with a trailing backslash.
    const std::wstring& Root() const { return m_root; }

    // Creates the folder `folder` under the root (any depth, may be empty)
    // and writes the INI file `fileName` in it, naming a new log file in the
    // root. Returns the INI file's path; *logPath gets the log's.
    std::wstring WriteIni(const std::wstring& folder, const std::wstring& fileName, const ViewerScriptSpec& spec,
                          std::wstring* logPath);

private:
    std::wstring m_root;
    unsigned m_nextLog = 0;
};
