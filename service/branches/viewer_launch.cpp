#include "service/branches/viewer_launch.h"

#include <vector>

#include "framework/resstring.h"
#include "resources/resource.h"

std::wstring GetViewerProgramPath()
{
    wchar_t systemDir[MAX_PATH];
    UINT length = GetSystemDirectoryW(systemDir, MAX_PATH);
    // When the buffer is too small the call returns the size it needs, so MAX_PATH or more means
    // systemDir holds no path.
    if (length == 0 || length >= MAX_PATH)
        return std::wstring();
    std::wstring fileName;
    if (!AfxLoadString(IDS_VIEWER_EXE, fileName) || fileName.empty())
        return std::wstring();
    std::wstring path(systemDir, length);
    path += L'\\';
    path += fileName;
    return path;
}

CHandle StartViewerProcess(const std::wstring& programPath, const std::wstring& commandLine)
{
    if (programPath.empty())
        return CHandle();

    // The platform may write into the command line: hand it a copy.
    std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back(L'\0');

    STARTUPINFOW startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;

    PROCESS_INFORMATION process;
    ZeroMemory(&process, sizeof process);
    if (!CreateProcessW(programPath.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return CHandle();
    const CHandle mainThread(process.hThread);  // not kept
    return CHandle(process.hProcess);
}
