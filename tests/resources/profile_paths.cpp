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
    return {QS_TEST_OTHER_PROFILE, std::wstring(QS_TEST_OTHER_BIN) + L"\\qsmon.exe", QS_TEST_OTHER_ARCH, false};
}

bool FileExists(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}
