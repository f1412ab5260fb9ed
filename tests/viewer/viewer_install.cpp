#include "viewer_install.h"

#include <windows.h>

#include <vector>

#include "monitor_session.h"
#include "tools/driver/temp_files.h"

namespace {

const wchar_t kViewerFileName[] = L"QSBmpViewer.exe";


}  // namespace

std::wstring InstalledViewerPath()
{
    wchar_t dir[MAX_PATH];
    UINT n = GetSystemDirectoryW(dir, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return std::wstring();
    return std::wstring(dir, n) + L"\\" + kViewerFileName;
}

bool InstallViewerProgram(std::wstring* error)
{
    std::wstring source = TestProgramFolder() + kViewerFileName;
    std::wstring target = InstalledViewerPath();
    std::string built, installed;
    if (!ReadWholeFile(source, &built)) {
        *error = L"cannot read " + source;
        return false;
    }
    if (ReadWholeFile(target, &installed) && installed == built)
        return true;
    if (!CopyFileW(source.c_str(), target.c_str(), FALSE)) {
        *error = L"cannot copy the viewer to " + target + L", error " + std::to_wstring(GetLastError());
        return false;
    }
    return true;
}

bool RemoveViewerProgram(std::wstring* error)
{
    std::wstring target = InstalledViewerPath();
    if (DeleteFileW(target.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND)
        return true;
    std::wstring aside = target + L"." + std::to_wstring(GetCurrentProcessId()) + L".old";
    if (MoveFileExW(target.c_str(), aside.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        MoveFileExW(aside.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
        return true;
    }
    *error = L"cannot remove " + target + L", error " + std::to_wstring(GetLastError());
    return false;
}
