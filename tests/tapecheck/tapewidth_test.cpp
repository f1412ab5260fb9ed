// The two tape-width tables, row by row, with the texts their rows show, and
// the "%2dmm" texts of widths that no row lists. Both tables are checked
// whichever profile this test program was built in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/tapewidth.h"
#include "framework/resstring.h"
#include "resources/resource.h"

namespace {

struct Row {
    int code;
    int stringId;
    const wchar_t* text;
};

const std::vector<Row> kExtendedRows = {
    {274, 3003, L"4mm"},
    {259, 3004, L"6mm"},
    {260, 3005, L"9mm"},
    {261, 3006, L"12mm"},
    {262, 3007, L"18mm"},
    {263, 3008, L"24mm"},
    {264, 3009, L"36mm"},
    {309, 3010, L"50mm 标签带"},
    {275, 3020, L"24mm(线缆用)"},
    {277, 3022, L"24mm(索引用)"},
    {276, 3021, L"36mm(线缆用)"},
    {299, 3013, L"裁切标签"},
    {1359, 3031, L"PANDUIT 标志旗"},
    {1459, 3032, L"PANDUIT 标记板"},
    {1559, 3033, L"PANDUIT Turn-Tell \u00D83.0~4.1"},
    {1560, 3034, L"PANDUIT Turn-Tell \u00D84.1~5.6"},
    {1561, 3035, L"PANDUIT Turn-Tell \u00D85.6~7.1"},
    {1562, 3036, L"PANDUIT Turn-Tell \u00D87.1~9.9"},
    {1659, 3037, L"PANDUIT 覆膜标签 \u00D82.0~4.1"},
    {1660, 3038, L"PANDUIT 覆膜标签 \u00D83.0~7.1"},
    {1661, 3039, L"PANDUIT 覆膜标签 \u00D84.1~8.1"},
    {1662, 3040, L"PANDUIT 覆膜标签 \u00D86.1~12.2"},
};

// The cable and index tapes read as plain widths; 309 and the PANDUIT
// tapes are missing.
const std::vector<Row> kStandardRows = {
    {274, 3003, L"4mm"},
    {259, 3004, L"6mm"},
    {260, 3005, L"9mm"},
    {261, 3006, L"12mm"},
    {262, 3007, L"18mm"},
    {263, 3008, L"24mm"},
    {264, 3009, L"36mm"},
    {275, 3008, L"24mm"},
    {277, 3008, L"24mm"},
    {276, 3009, L"36mm"},
    {299, 3013, L"裁切标签"},
};

struct Profile {
    const char* name;
    const TAPEWIDTHENTRY* table;
    const std::vector<Row>* rows;
    // Codes this table does not list, besides those no table lists.
    std::vector<int> unlisted;
};

const Profile kProfiles[] = {
    {"extended", g_tapeWidthsExtended, &kExtendedRows, {}},
    {"standard", g_tapeWidthsStandard, &kStandardRows,
     {309, 1359, 1459, 1559, 1560, 1561, 1562, 1659, 1660, 1661, 1662}},
};

// Codes that no table lists: the end row's 0, neighbours of listed codes,
// string ids mistaken for codes, negative and extreme values.
const int kNeverListed[] = {0, 1, 5, 258, 265, 273, 278, 298, 300, 308, 310, 1358, 1563, 1663,
                            3008, 3013, -3, -263, INT32_MIN, INT32_MAX};

class TapeWidthTable : public ::testing::TestWithParam<Profile> {};

TEST_P(TapeWidthTable, HoldsItsRowsInOrderAndEndsWithTheZeroRow)
{
    const Profile& p = GetParam();
    const std::vector<Row>& rows = *p.rows;
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i);
        EXPECT_EQ(rows[i].code, p.table[i].nCode);
        EXPECT_EQ(rows[i].stringId, p.table[i].nStringId);
    }
    EXPECT_EQ(0, p.table[rows.size()].nCode);
    EXPECT_EQ(0, p.table[rows.size()].nStringId);
}

TEST_P(TapeWidthTable, EveryRowFindsItsStringAndShowsItsText)
{
    const Profile& p = GetParam();
    for (const Row& row : *p.rows) {
        SCOPED_TRACE(testing::Message() << "code " << row.code);
        EXPECT_EQ(row.stringId, FindWidthStringId(p.table, row.code));
        std::wstring text = L"untouched";
        EXPECT_TRUE(LoadWidthText(p.table, row.code, text));
        EXPECT_EQ(std::wstring(row.text), text);
    }
}

TEST_P(TapeWidthTable, UnlistedCodesFindNothingAndLeaveTheTextAlone)
{
    const Profile& p = GetParam();
    std::vector<int> codes(std::begin(kNeverListed), std::end(kNeverListed));
    codes.insert(codes.end(), p.unlisted.begin(), p.unlisted.end());
    for (int code : codes) {
        SCOPED_TRACE(testing::Message() << "code " << code);
        EXPECT_EQ(0, FindWidthStringId(p.table, code));
        std::wstring text = L"untouched";
        EXPECT_FALSE(LoadWidthText(p.table, code, text));
        EXPECT_EQ(L"untouched", text);
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, TapeWidthTable, ::testing::ValuesIn(kProfiles),
                         [](const ::testing::TestParamInfo<Profile>& info) { return std::string(info.param.name); });

TEST(TapeWidthProfile, ThisBuildUsesTheTableOfItsProfile)
{
    const TAPEWIDTHENTRY* expected = sizeof(void*) == 8 ? g_tapeWidthsExtended : g_tapeWidthsStandard;
    EXPECT_EQ(expected, GetTapeWidthTable());
    EXPECT_EQ(FindWidthStringId(expected, 309), FindWidthStringId(309));
    EXPECT_EQ(FindWidthStringId(expected, 275), FindWidthStringId(275));
}

// The line of a width given in millimetres (3002) and of a code that the
// table does not list (3001): the value right-aligned in two places, then
// "mm".
TEST(WidthFormat, PadsToTwoPlacesAndNeverCuts)
{
    struct Case {
        int value;
        const wchar_t* text;
    };
    const Case cases[] = {
        {0, L" 0mm"},       {5, L" 5mm"},     {9, L" 9mm"},         {-3, L"-3mm"},
        {10, L"10mm"},      {100, L"100mm"},  {263, L"263mm"},      {309, L"309mm"},
        {1560, L"1560mm"},  {-263, L"-263mm"}, {INT32_MAX, L"2147483647mm"},
        {INT32_MIN, L"-2147483648mm"},
    };
    for (UINT id : {IDS_WIDTH_CODE_MM, IDS_WIDTH_MM}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "string " << id << ", value " << c.value);
            EXPECT_EQ(std::wstring(c.text), FormatResString(id, c.value));
        }
    }
}

}  // namespace
