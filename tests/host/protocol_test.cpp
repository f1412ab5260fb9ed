// The platform-free protocol code: bounded field reads and writes, the frame
// rules, and the command table (codes, names, layouts).
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "protocol/lmcommands.h"
#include "protocol/lmfields.h"
#include "protocol/lmframe.h"

namespace {

// Holds the protocol helpers to literal numbers, so that a changed field size, offset, frame limit
// or command code fails here. Field reads and writes run on small arrays and on real LMREQUEST
// members, frame decoding runs on lengths around its limits, and the command lookups run over a
// range of codes that includes unknown ones. The functions are called directly on memory, without
// a monitor, and each test prepares its own data.
TEST(Fields, StringEndsAtItsZero)
{
    LMCHAR field[8] = {u'a', u'b', 0, u'x', u'y', 0, 0, 0};
    EXPECT_EQ(ReadField(field), u"ab");
}

TEST(Fields, UnterminatedStringIsCutAtTheFieldEnd)
{
    // The field sits between two neighbours that must never be read.
    struct {
        LMCHAR before[2];
        LMCHAR field[4];
        LMCHAR after[2];
    } r = {{u'<', u'<'}, {u'w', u'x', u'y', u'z'}, {u'>', u'>'}};
    // All four units are text, so the length is the whole field; a read that went on would bring
    // the > characters into the result.
    EXPECT_EQ(FieldLength(r.field), 4u);
    EXPECT_EQ(ReadField(r.field), u"wxyz");
}

TEST(Fields, EveryRequestStringFieldIsBounded)
{
    LMREQUEST request;
    // Every 16-bit unit becomes 0x4141, so only the field's own bound can stop a read.
    std::memset(&request, 0x41, sizeof request);  // no zero anywhere
    EXPECT_EQ(ReadField(request.u.params.szTitle).size(), LM_TITLE_CHARS);
    EXPECT_EQ(ReadField(request.u.msgbox.szTitle).size(), LM_TITLE_CHARS);
    EXPECT_EQ(ReadField(request.u.msgbox.szText).size(), LM_TEXT_CHARS);
    EXPECT_EQ(ReadField(request.u.viewer.szIniPath).size(), LM_TITLE_CHARS);
}

TEST(Fields, FullLengthTextKeepsTypeAtItsOffset)
{
    LMREQUEST request{};
    std::u16string text(511, u'字');
    EXPECT_EQ(WriteField(request.u.msgbox.szText, text), 511u);
    request.u.msgbox.uType = 0x10001;
    EXPECT_EQ(ReadField(request.u.msgbox.szText), text);
    uint32_t type;
    // Read from the raw bytes, because access through the member would still agree with itself if
    // the struct layout shifted.
    std::memcpy(&type, reinterpret_cast<const uint8_t*>(&request) + 1540, sizeof type);
    EXPECT_EQ(type, 0x10001u);
}

TEST(Fields, WriteCutsToLeaveTheZeroAndClearsTheRest)
{
    LMCHAR field[4];
    // The fill makes every unit nonzero, so each zero found below was put there by WriteField.
    std::memset(field, 0x55, sizeof field);
    EXPECT_EQ(WriteField(field, u"abcdef"), 3u);
    EXPECT_EQ(field[3], 0);
    EXPECT_EQ(ReadField(field), u"abc");
    // The shorter write goes over "abc"; the b and c must be cleared, not just cut off by a zero
    // after the q.
    EXPECT_EQ(WriteField(field, u"q"), 1u);
    EXPECT_EQ(field[1], 0);
    EXPECT_EQ(field[2], 0);
    EXPECT_EQ(field[3], 0);
}

struct FrameCase {
    size_t length;
    FrameStatus expected;
};

class FrameRule : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameRule, AcceptsFromFourBytesToTheLimitAndPadsWithZeros)
{
    const FrameCase c = GetParam();
    // For length 0 the vector's data() may be null, so the decoder has to judge the length before
    // it touches the bytes.
    std::vector<uint8_t> frame(c.length, 0xEE);
    static uint8_t buffer[LM_FRAME_BUFFER];
    // The buffer is static and keeps the bytes of the previous case. The fill 0x11 differs from
    // the frame's 0xEE and from the zero padding, so copied, padded and untouched bytes can be
    // told apart.
    std::memset(buffer, 0x11, sizeof buffer);
    ASSERT_EQ(DecodeRequestFrame(frame.data(), frame.size(), buffer), c.expected);
    if (c.expected == FrameStatus::Ok) {
        EXPECT_EQ(std::memcmp(buffer, frame.data(), frame.size()), 0);
        for (size_t i = c.length; i < sizeof buffer; ++i)
            ASSERT_EQ(buffer[i], 0) << "byte " << i;
    } else {
        for (size_t i = 0; i < sizeof buffer; ++i)
            ASSERT_EQ(buffer[i], 0x11) << "a rejected frame touched byte " << i;
    }
}

// The pairs 3 and 4, and 4096 and 4097, sit on the two limits. 1543 to 1545 surround the end of
// the message box type, four bytes from offset 1540: the decoder takes a frame that stops inside a
// field or runs past it.
INSTANTIATE_TEST_SUITE_P(Lengths, FrameRule,
                         ::testing::Values(FrameCase{0, FrameStatus::TooShort}, FrameCase{1, FrameStatus::TooShort},
                                           FrameCase{3, FrameStatus::TooShort}, FrameCase{4, FrameStatus::Ok},
                                           FrameCase{5, FrameStatus::Ok}, FrameCase{1543, FrameStatus::Ok},
                                           FrameCase{1544, FrameStatus::Ok}, FrameCase{1545, FrameStatus::Ok},
                                           FrameCase{4096, FrameStatus::Ok},
                                           FrameCase{4097, FrameStatus::TooLong},
                                           FrameCase{65536, FrameStatus::TooLong}));

// Unlike requests, a response has no range of lengths and one byte either way is refused.
TEST(FrameRule, ResponseFrameIsExactly1036Bytes)
{
    EXPECT_TRUE(IsResponseFrame(1036));
    EXPECT_FALSE(IsResponseFrame(1035));
    EXPECT_FALSE(IsResponseFrame(1037));
    EXPECT_FALSE(IsResponseFrame(0));
}

TEST(Commands, KnownCodes)
{
    std::vector<int32_t> known;
    for (int32_t code = -2; code <= 300; ++code)
        if (IsKnownCommand(code))
            known.push_back(code);
    // 9 and 16 are gaps, as is everything from 27 to 254. A new command has to be entered here, in
    // the layout lists if it has a layout, and in the name table below.
    const std::vector<int32_t> expected = {1,  2,  3,  4,  5,  6,  7,  8,  10, 11, 12, 13, 14,
                                           15, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 255};
    EXPECT_EQ(known, expected);
    EXPECT_FALSE(IsKnownCommand(INT32_MIN));
    EXPECT_FALSE(IsKnownCommand(INT32_MAX));
}

// Every code from -2 to 300 in the layout of the record's tables: the codes
// listed with a layout, and None for the rest (unknown codes included).
template <typename Layout>
void ExpectLayouts(const std::vector<std::pair<Layout, std::vector<int32_t>>>& expected,
                   Layout (*layoutOf)(int32_t))
{
    for (int32_t code = -2; code <= 300; ++code) {
        // Starting from None makes an unlisted code a claim of its own: giving code 12 a request
        // layout would fail until it is listed.
        Layout want = Layout::None;
        for (const auto& row : expected)
            for (int32_t listed : row.second)
                if (listed == code)
                    want = row.first;
        // An enum class has no printed form of its own in gtest, so the casts make a failure show
        // plain numbers.
        EXPECT_EQ(static_cast<int>(layoutOf(code)), static_cast<int>(want)) << "code " << code;
    }
}

// None does not mean unknown: 4, 7, 8, 12, 19, 20, 21 and 255 are known codes that carry no
// request fields.
TEST(Commands, RequestLayoutOfEveryCode)
{
    ExpectLayouts<RequestLayout>({{RequestLayout::Params, {2, 3, 5, 10, 11, 13, 15, 22, 23, 24}},
                                  {RequestLayout::MsgBox, {1, 26}},
                                  {RequestLayout::Viewer, {17}},
                                  {RequestLayout::Forward, {6, 14, 18, 25}}},
                                 RequestLayoutOf);
}

TEST(Commands, ResponseLayoutOfEveryCode)
{
    ExpectLayouts<ResponseLayout>({{ResponseLayout::Answer, {1, 15, 26}},
                                   {ResponseLayout::AnswerIdentity, {2, 10, 11, 23}},
                                   {ResponseLayout::Identity, {4}},
                                   {ResponseLayout::Status, {7, 19, 21}}},
                                  ResponseLayoutOf);
}

TEST(Commands, TheOperatorAnswersTheDialogsAndMessageBoxes)
{
    std::vector<int32_t> waiting;
    // The decision rests on the response layout alone, so moving a command to another layout can
    // also change whether it waits. The codes found are those of Answer and AnswerIdentity, in
    // table order.
    for (const CommandInfo& command : kCommandTable)
        if (WaitsForOperator(command.response))
            waiting.push_back(command.code);
    EXPECT_EQ(waiting, (std::vector<int32_t>{1, 2, 10, 11, 15, 23, 26}));
}

TEST(Commands, NamesAreTheConstantsInLowercase)
{
    const struct {
        int32_t code;
        const char* name;
    } expected[] = {
        {1, "msgbox"},           {2, "tapecheck"},        {3, "feednotice"},      {4, "getidentity"},
        {5, "printing"},         {6, "enablecancel"},     {7, "getcancel"},       {8, "nop"},
        {10, "dakokucheck"},     {11, "sumijicheck"},     {12, "dakokuprint"},    {13, "instantprinting"},
        {14, "setcopies"},       {15, "reprintconfirm"},  {17, "vieweropen"},     {18, "viewerparams"},
        {19, "viewerstatus"},    {20, "viewersignal"},    {21, "viewerclosed"},   {22, "cleaningnotice"},
        {23, "tapecheckremain"}, {24, "printingex"},      {25, "printingsignal"}, {26, "msgboxforeground"},
        {255, "shutdown"},
    };
    // Must stop the test on a mismatch, since the loop indexes both arrays with one counter.
    ASSERT_EQ(std::size(kCommandTable), std::size(expected));
    std::set<std::string> names;
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(kCommandTable[i].code, expected[i].code);
        EXPECT_STREQ(kCommandTable[i].name, expected[i].name);
        // Compares addresses: the lookup returns the table's own entry, not a copy.
        ASSERT_EQ(FindCommand(expected[i].code), &kCommandTable[i]);
        names.insert(kCommandTable[i].name);
    }
    // The set drops duplicates, so a name used twice would leave it smaller than the table.
    EXPECT_EQ(names.size(), std::size(kCommandTable)) << "every name once";
    EXPECT_EQ(FindCommand(9), nullptr);
    EXPECT_EQ(FindCommand(0), nullptr);
    EXPECT_EQ(FindCommand(-1), nullptr);
}

}  // namespace
