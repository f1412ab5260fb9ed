#include "viewer_install.h"

#include <windows.h>

#include "monitor_session.h"
#include "support/files.h"
#include "tools/viewer/viewer_control.h"

namespace {

const wchar_t kViewerFileName[] = L"QSBmpViewer.exe";

// Whether the program file is the stand-in: it carries its window's class.
bool IsStandIn(const std::string& bytes)
{
    const std::wstring mark = QSV_WINDOW_CLASS;
    const std::string wide(reinterpret_cast<const char*>(mark.data()), mark.size() * sizeof(wchar_t));
    return bytes.find(wide) != std::string::npos;
}

// What stands in the way of changing the system directory's viewer, if
// anything: another program than the stand-in, or the rights to write there.
ViewerPlacement InTheWay(const std::wstring& target, DWORD error, std::wstring* why)
{
    if (error == ERROR_ACCESS_DENIED) {
        *why = L"the stand-in viewer goes into the system directory (" + target +
               L"), which takes an administrator here: copy " + kViewerFileName +
               L" there once as one, or run the tests elevated";
        return ViewerPlacement::NotHere;
    }
    *why = L"cannot change " + target + L", error " + std::to_wstring(error);
    return ViewerPlacement::Failed;
}

bool IsAnotherViewer(const std::wstring& target, std::wstring* why)
{
    std::string installed;
    if (!ReadWholeFile(target, &installed) || IsStandIn(installed))
        return false;
    *why = target + L" is another viewer than the stand-in: the tests leave it alone";
    return true;
}

}  // namespace

std::wstring InstalledViewerPath()
{
    wchar_t dir[MAX_PATH];
    UINT n = GetSystemDirectoryW(dir, MAX_PATH);
    // The call returns 0 on failure and the size it needs when the buffer is too small; in neither
    // case does dir hold a path.
    if (n == 0 || n >= MAX_PATH)
        return std::wstring();
    return std::wstring(dir, n) + L"\\" + kViewerFileName;
}

ViewerPlacement InstallViewerProgram(std::wstring* why)
{
    std::wstring source = TestProgramFolder() + kViewerFileName;
    std::wstring target = InstalledViewerPath();
    std::string built, installed;
    if (!ReadWholeFile(source, &built)) {
        *why = L"cannot read " + source;
        return ViewerPlacement::Failed;
    }
    if (ReadWholeFile(target, &installed) && installed == built)
        return ViewerPlacement::Done;
    if (IsAnotherViewer(target, why))
        return ViewerPlacement::NotHere;
    if (!CopyFileW(source.c_str(), target.c_str(), FALSE))
        return InTheWay(target, GetLastError(), why);
    return ViewerPlacement::Done;
}

ViewerPlacement RemoveViewerProgram(std::wstring* why)
{
    std::wstring target = InstalledViewerPath();
    if (IsAnotherViewer(target, why))
        return ViewerPlacement::NotHere;
    if (DeleteFileW(target.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND)
        return ViewerPlacement::Done;
    const DWORD error = GetLastError();
    std::wstring aside = target + L"." + std::to_wstring(GetCurrentProcessId()) + L".old";
    if (MoveFileExW(target.c_str(), aside.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        MoveFileExW(aside.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
        return ViewerPlacement::Done;
    }
    return InTheWay(target, error == ERROR_ACCESS_DENIED ? error : GetLastError(), why);
}
