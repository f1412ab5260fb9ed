// Every program and DLL the package installs carries a version block with
// the project's version, read back from the installed file as Windows'
// version API reads it: the relay DLL and qssend with their own
// descriptions and file names, the monitor with its block as the monitor's
// resources give it.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <string>
#include <vector>

#include "base/handle.h"
#include "package_test_config.h"
#include "tools/driver/paths.h"
#include "tools/driver/text.h"

namespace {

using qsui::ProgramPath;

struct VersionBlock {
    VS_FIXEDFILEINFO fixed = {};
    std::vector<BYTE> data;
    std::wstring language;  // the string table's key, "040904b0"

    // A text of the string table, or an empty string.
    std::wstring Text(const wchar_t* key) const
    {
        const std::wstring path = L"\\StringFileInfo\\" + language + L"\\" + key;
        void* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(data.data(), path.c_str(), &value, &length) || !value || length == 0)
            return std::wstring();
        return std::wstring(static_cast<const wchar_t*>(value), length - 1);
    }
};

// The file's version block; false when it has none, or none that reads.
bool ReadVersionBlock(const std::wstring& file, VersionBlock* block)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0)
        return false;
    block->data.resize(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, block->data.data()))
        return false;
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block->data.data(), L"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO))
        return false;
    block->fixed = *static_cast<const VS_FIXEDFILEINFO*>(value);
    // The first translation: a language and a code page, 16 bits each.
    if (!VerQueryValueW(block->data.data(), L"\\VarFileInfo\\Translation", &value, &length) || length < 4)
        return false;
    const auto* translation = static_cast<const WORD*>(value);
    wchar_t key[9];
    swprintf(key, 9, L"%04x%04x", translation[0], translation[1]);
    block->language = key;
    return true;
}

// The files of the installed bin/ folder that match pattern.
std::vector<std::wstring> Installed(const std::wstring& bin, const wchar_t* pattern)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    const CFindHandle search(FindFirstFileW((bin + pattern).c_str(), &found));
    if (!search)
        return names;
    do
        names.push_back(found.cFileName);
    while (FindNextFileW(search.Get(), &found));
    return names;
}

TEST(InstalledPackage, EveryProgramAndDllCarriesTheProjectsVersion)
{
    const std::wstring bin = ProgramPath(L"..\\package-test\\stage\\bin\\");
    const struct {
        const wchar_t* file;
        DWORD fileType;
        const wchar_t* language;
        const wchar_t* description;
        const wchar_t* fileVersion;
        const wchar_t* productVersion;
        const wchar_t* originalName;  // none in the monitor's block
    } expected[] = {
        {L"qsmon.exe", VFT_DLL, L"080404b0", L"Status Monitor", L"5,5,0,0", L"5.50", L""},
        {QS_TEST_RELAY_DLL, VFT_DLL, L"040904b0", L"QSRELAY request relay", QS_TEST_VERSION L".0", QS_TEST_VERSION,
         QS_TEST_RELAY_DLL},
        {L"qssend.exe", VFT_APP, L"040904b0", L"QSMON request sender", QS_TEST_VERSION L".0", QS_TEST_VERSION,
         L"qssend.exe"},
    };
    const DWORD versionMS = MAKELONG(QS_TEST_VERSION_MINOR, QS_TEST_VERSION_MAJOR);
    const DWORD versionLS = MAKELONG(0, QS_TEST_VERSION_PATCH);

    std::vector<std::wstring> shipped = Installed(bin, L"*.exe");
    for (const std::wstring& dll : Installed(bin, L"*.dll"))
        shipped.push_back(dll);
    ASSERT_FALSE(shipped.empty()) << "nothing installed in " << qsui::Narrow(bin);
    for (const std::wstring& file : shipped) {
        SCOPED_TRACE(qsui::Narrow(file));
        const auto* row = std::find_if(std::begin(expected), std::end(expected),
                                       [&](const auto& e) { return _wcsicmp(e.file, file.c_str()) == 0; });
        ASSERT_NE(row, std::end(expected)) << "a file the package installs has no row here";
        VersionBlock block;
        ASSERT_TRUE(ReadVersionBlock(bin + file, &block)) << "no version block";
        EXPECT_EQ(block.fixed.dwSignature, 0xFEEF04BDu);
        EXPECT_EQ(block.fixed.dwFileVersionMS, versionMS);
        EXPECT_EQ(block.fixed.dwFileVersionLS, versionLS);
        EXPECT_EQ(block.fixed.dwProductVersionMS, versionMS);
        EXPECT_EQ(block.fixed.dwProductVersionLS, versionLS);
        EXPECT_EQ(block.fixed.dwFileType, row->fileType);
        EXPECT_EQ(block.language, row->language);
        EXPECT_EQ(block.Text(L"FileDescription"), row->description);
        EXPECT_EQ(block.Text(L"FileVersion"), row->fileVersion);
        EXPECT_EQ(block.Text(L"ProductVersion"), row->productVersion);
        EXPECT_EQ(block.Text(L"ProductName"), QS_TEST_PRODUCT_NAME);
        EXPECT_EQ(block.Text(L"OriginalFilename"), row->originalName);
    }
    EXPECT_EQ(shipped.size(), std::size(expected)) << "a row names a file the package does not install";
}

}  // namespace
