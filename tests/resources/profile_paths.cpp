#include "profile_paths.h"

#include <windows.h>

#include <vector>

#include "resource_test_config.h"

std::wstring ThisProgramDirectory()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return L".";
        if (n < buffer.size()) {
            std::wstring path(buffer.data(), n);
            const size_t slash = path.find_last_of(L"\\/");
            return slash == std::wstring::npos ? L"." : path.substr(0, slash);
        }
        buffer.resize(buffer.size() * 2);
    }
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
