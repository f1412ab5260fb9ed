// The viewer's command line, built from the request's path and the request
// window's handle, and split again the way the viewer's runtime splits it.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/handle.h"
#include "service/branches/viewer_cmdline.h"

namespace {

// The arguments a program started with commandLine sees.
std::vector<std::wstring> SplitLikeTheViewer(const std::wstring& commandLine)
{
    std::vector<std::wstring> args;
    int count = 0;
    const CLocalMemory<LPWSTR*> argv(CommandLineToArgvW(commandLine.c_str(), &count));
    if (!argv)
        return args;
    for (int i = 0; i < count; ++i)
        args.emplace_back(argv.Get()[i]);
    return args;
}

struct CommandLineCase {
    const wchar_t* path;
    const wchar_t* expected;  // with the window bits 0x1234abcd
};

const CommandLineCase kCommandLines[] = {
    {L"C:\\labels\\preview.ini", L" /INI=\"C:\\labels\\preview.ini\" /HWND=0x000000001234abcd"},
    {L"C:\\my labels\\the preview.ini", L" /INI=\"C:\\my labels\\the preview.ini\" /HWND=0x000000001234abcd"},
    {L"C:\\labels\\", L" /INI=\"C:\\labels\\\\\" /HWND=0x000000001234abcd"},
    {L"C:\\labels\\\\", L" /INI=\"C:\\labels\\\\\\\\\" /HWND=0x000000001234abcd"},
    {L"\\", L" /INI=\"\\\\\" /HWND=0x000000001234abcd"},
    {L"\\\\server\\share\\a.ini", L" /INI=\"\\\\server\\share\\a.ini\" /HWND=0x000000001234abcd"},
    {L"C:\\a b\\ c\\x.ini", L" /INI=\"C:\\a b\\ c\\x.ini\" /HWND=0x000000001234abcd"},
    {L"C:\\预览\\标签 预览.ini", L" /INI=\"C:\\预览\\标签 预览.ini\" /HWND=0x000000001234abcd"},
    {L"", L" /INI=\"\" /HWND=0x000000001234abcd"},
};

// Checks each path twice: against the exact expected text, and by splitting that text again, which
// shows that the quoting survives blanks and trailing backslashes.
TEST(ViewerCommandLine, FollowsTheFormatAndKeepsThePathOneArgument)
{
    for (const CommandLineCase& c : kCommandLines) {
        SCOPED_TRACE(testing::Message() << "path " << testing::PrintToString(std::wstring(c.path)));
        std::wstring commandLine;
        ASSERT_TRUE(BuildViewerCommandLine(c.path, 0x1234abcdu, commandLine));
        EXPECT_EQ(std::wstring(c.expected), commandLine);

        // The viewer's runtime gets an empty program name, then exactly two
        // arguments, the path among them as it was sent.
        std::vector<std::wstring> args = SplitLikeTheViewer(commandLine);
        ASSERT_EQ(3u, args.size());
        EXPECT_EQ(L"", args[0]);
        EXPECT_EQ(std::wstring(L"/INI=") + c.path, args[1]);
        EXPECT_EQ(L"/HWND=0x000000001234abcd", args[2]);
    }
}

// A quote inside the path would end the quoted argument early; the third path would even add a
// /HWND argument of its own. The refusal must also leave the output string as it was.
TEST(ViewerCommandLine, RefusesAPathWithADoubleQuote)
{
    const wchar_t* const paths[] = {
        L"C:\\a\"b.ini",
        L"\"",
        L"C:\\x.ini\" /HWND=0x0000000000000001 \"",
        L"C:\\labels\\\"",
    };
    for (const wchar_t* path : paths) {
        SCOPED_TRACE(testing::Message() << "path " << testing::PrintToString(std::wstring(path)));
        std::wstring commandLine = L"unchanged";
        EXPECT_FALSE(BuildViewerCommandLine(path, 1, commandLine));
        EXPECT_EQ(L"unchanged", commandLine);
    }
}

// The value is padded to sixteen lowercase digits without sign extension: 0x80000000 gives
// 0000000080000000, not ffffffff80000000.
TEST(ViewerCommandLine, CarriesTheLow32BitsOfTheWindowAsSixteenDigits)
{
    struct {
        uint32_t bits;
        const wchar_t* tail;
    } const cases[] = {
        {0, L"/HWND=0x0000000000000000"},
        {0x1, L"/HWND=0x0000000000000001"},
        {0xffffffffu, L"/HWND=0x00000000ffffffff"},
        {0x80000000u, L"/HWND=0x0000000080000000"},
        {0x00ABCDEFu, L"/HWND=0x0000000000abcdef"},
    };
    for (const auto& c : cases) {
        std::wstring commandLine;
        ASSERT_TRUE(BuildViewerCommandLine(L"x.ini", c.bits, commandLine));
        EXPECT_EQ(std::wstring(L" /INI=\"x.ini\" ") + c.tail, commandLine);
    }
}

TEST(ViewerCommandLine, WindowBitsAreTheHandlesLowHalf)
{
    EXPECT_EQ(0x00010234u, ViewerWindowBits(reinterpret_cast<void*>(uintptr_t{0x00010234})));
    // In a 64-bit build ~1 is 0xfffffffffffffffe, so only its low 32 bits, 0xfffffffe, may remain.
    EXPECT_EQ(0xfffffffeu, ViewerWindowBits(reinterpret_cast<void*>(~uintptr_t{1})));
    EXPECT_EQ(0u, ViewerWindowBits(nullptr));
}

}  // namespace
