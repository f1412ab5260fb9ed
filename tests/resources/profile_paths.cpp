#include "profile_paths.h"

#include <windows.h>

#include "resource_test_config.h"
#include "tools/driver/paths.h"

std::wstring ThisProgramDirectory()
{
    return qsui::ProgramFolder();
}

ProfileBuild ThisProfile()
{
    return {QS_TEST_THIS_PROFILE, ThisProgramDirectory() + L"\\qsmon.exe", QS_TEST_THIS_ARCH, true};
}

ProfileBuild OtherProfile()
{
    std::wstring program = ThisProgramDirectory() + L"\\" QS_TEST_OTHER_PROFILE_W L"\\qsmon.exe";
    if (!FileExists(program)) {
        const std::wstring inBuildTree =
            ThisProgramDirectory() + L"\\..\\..\\" QS_TEST_OTHER_PROFILE_W L"\\bin\\qsmon.exe";
        wchar_t full[MAX_PATH];
        const DWORD n = GetFullPathNameW(inBuildTree.c_str(), MAX_PATH, full, nullptr);
        program = n > 0 && n < MAX_PATH ? std::wstring(full, n) : inBuildTree;
    }
    return {QS_TEST_OTHER_PROFILE, program, QS_TEST_OTHER_ARCH, false};
}

bool FileExists(const std::wstring& path)
{
    // A directory has attributes too, so its flag must be ruled out.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}
