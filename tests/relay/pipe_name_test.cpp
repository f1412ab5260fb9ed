// The mapping from server names to pipe names.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "relay/pipename.h"

namespace {

using relay::kMaxMappedName;
using relay::MapServerName;

// Undoes the mapping independently of the code under test; nullopt when the
// text is not a well-formed mapped name.
std::optional<std::wstring> Unmap(const std::wstring& mapped)
{
    std::wstring name;
    for (size_t i = 0; i < mapped.size(); ++i) {
        wchar_t c = mapped[i];
        // The mapping escapes separators and control units, so a raw one here means the text is
        // not a mapped name.
        if (c == L'\\' || c == L'/' || c < 0x20)
            return std::nullopt;
        if (c != L'%') {
            name.push_back(c);
            continue;
        }
        // An escape is a percent sign and four digits, so index i + 4 must exist: at i = 0 five
        // units are enough, four are not.
        if (i + 4 >= mapped.size())
            return std::nullopt;
        unsigned unit = 0;
        for (size_t k = 1; k <= 4; ++k) {
            wchar_t h = mapped[i + k];
            // Lowercase digits give 16 and are refused, so each unit has a single spelling: %005C
            // is accepted, %005c is not.
            unsigned digit = (h >= L'0' && h <= L'9') ? h - L'0' : (h >= L'A' && h <= L'F') ? h - L'A' + 10 : 16;
            if (digit == 16)
                return std::nullopt;
            // For %005C the value goes 0, 0, 5, then 5 * 16 + 12 = 92, the backslash.
            unit = unit * 16 + digit;
        }
        const wchar_t decoded = static_cast<wchar_t>(unit);
        if (!(decoded < 0x20 || decoded == L'%' || decoded == L'\\' || decoded == L'/'))
            return std::nullopt;  // an escape of a unit that stands as it is
        name.push_back(decoded);
        // Moves to the last digit; the loop's own step then leaves the escape.
        i += 4;
    }
    return name;
}

struct MappingCase {
    const wchar_t* name;
    const wchar_t* mapped;
};

TEST(PipeName, MapsEachUnitAsDocumented)
{
    // The percent sign is itself escaped, so a name that already reads %0025 does not collide with
    // the mapping of a lone percent sign.
    const MappingCase cases[] = {
        {L"label", L"label"},
        {L"a b \"c\" 'd'", L"a b \"c\" 'd'"},  // spaces and quotes stand
        {L"C:\\Program Files\\x.exe", L"C:%005CProgram Files%005Cx.exe"},
        {L"a/b", L"a%002Fb"},
        {L"100%", L"100%0025"},
        {L"%0025", L"%00250025"},
        {L"\x01\t\n\r\x1f", L"%0001%0009%000A%000D%001F"},
        {L" \x7f~", L" \x7f~"},
        {L"打印机 1", L"打印机 1"},
        {L"\xD83D\xDE00", L"\xD83D\xDE00"},  // a surrogate pair stands
        {L"trailing. ", L"trailing. "},
        {L"*?:<>|", L"*?:<>|"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapServerName(c.name), c.mapped) << "name: " << testing::PrintToString(std::wstring(c.name));
}

TEST(PipeName, RefusesEmptyNullAndTooLong)
{
    EXPECT_EQ(MapServerName(nullptr), L"");
    EXPECT_EQ(MapServerName(L""), L"");

    // The limit counts mapped units, not those of the name. A percent sign grows to five, so
    // kMaxMappedName - 5 plain units before it just fit and one more does not.
    const struct {
        std::wstring name;
        bool served;
    } lengths[] = {
        {std::wstring(kMaxMappedName, L'x'), true},
        {std::wstring(kMaxMappedName + 1, L'x'), false},
        {std::wstring(kMaxMappedName / 5, L'\\'), true},       // 200 units once mapped
        {std::wstring(kMaxMappedName / 5 + 1, L'\\'), false},  // 205
        {std::wstring(kMaxMappedName - 5, L'x') + L"%", true},
        {std::wstring(kMaxMappedName - 4, L'x') + L"%", false},
    };
    for (const auto& c : lengths)
        EXPECT_EQ(!MapServerName(c.name.c_str()).empty(), c.served) << "length " << c.name.size();
}

TEST(PipeName, PathUsesTheVerbatimPipePrefix)
{
    // The trailing space survives in the path, and a refused name gives an empty path, not the
    // bare prefix.
    EXPECT_EQ(relay::PipePathOf(L"a\\b "), L"\\\\?\\pipe\\qsrelay\\a%005Cb ");
    EXPECT_EQ(relay::PipePathOf(L""), L"");
}

TEST(PipeName, RoundTripsAnyName)
{
    // A fixed seed makes a failing name come up again on the next run.
    std::mt19937 random(12345);
    // Even if all 40 units are escaped the result is 40 * 5 = 200 units, so no drawn name is
    // refused for its length.
    std::uniform_int_distribution<int> length(1, 40);
    std::uniform_int_distribution<int> pick(0, 9);
    // Zero is left out because c_str() would end the name there and the comparison would fail.
    std::uniform_int_distribution<int> anyUnit(1, 0xFFFF);
    const wchar_t special[] = {L'%', L'\\', L'/', L' ', L'"', L'.', L'\x01', L'\x1f', L'\x7f'};
    for (int round = 0; round < 2000; ++round) {
        std::wstring name;
        for (int n = length(random); n > 0; --n) {
            const int kind = pick(random);
            // Four draws in ten come from the special units; a draw over all 65535 would seldom
            // hit one that needs an escape.
            if (kind < 4)
                name.push_back(special[static_cast<size_t>(anyUnit(random)) % (sizeof special / sizeof *special)]);
            else
                name.push_back(static_cast<wchar_t>(anyUnit(random)));
        }
        const std::wstring mapped = MapServerName(name.c_str());
        ASSERT_FALSE(mapped.empty());
        ASSERT_LE(mapped.size(), kMaxMappedName);
        const auto back = Unmap(mapped);
        ASSERT_TRUE(back.has_value()) << testing::PrintToString(mapped);
        // Getting the name back also shows that two different names cannot share a mapped name.
        ASSERT_EQ(*back, name);
    }
}

TEST(PipeName, GuardNameIgnoresCase)
{
    EXPECT_EQ(relay::ServerGuardNameOf(L"Label"), relay::ServerGuardNameOf(L"LABEL"));
    EXPECT_NE(relay::ServerGuardNameOf(L"Label"), relay::ServerGuardNameOf(L"Label "));
}

}  // namespace
