// The platform-free protocol code: bounded field reads and writes, the frame
// rules, and the command table.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "protocol/lmfields.h"
#include "protocol/lmframe.h"

namespace {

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
    EXPECT_EQ(FieldLength(r.field), 4u);
    EXPECT_EQ(ReadField(r.field), u"wxyz");
}

TEST(Fields, EveryRequestStringFieldIsBounded)
{
    LMREQUEST request;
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
    std::memcpy(&type, reinterpret_cast<const uint8_t*>(&request) + 1540, sizeof type);
    EXPECT_EQ(type, 0x10001u);
}

TEST(Fields, WriteCutsToLeaveTheZeroAndClearsTheRest)
{
    LMCHAR field[4];
    std::memset(field, 0x55, sizeof field);
    EXPECT_EQ(WriteField(field, u"abcdef"), 3u);
    EXPECT_EQ(field[3], 0);
    EXPECT_EQ(ReadField(field), u"abc");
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
    std::vector<uint8_t> frame(c.length, 0xEE);
    static uint8_t buffer[LM_FRAME_BUFFER];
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

INSTANTIATE_TEST_SUITE_P(Lengths, FrameRule,
                         ::testing::Values(FrameCase{0, FrameStatus::TooShort}, FrameCase{1, FrameStatus::TooShort},
                                           FrameCase{3, FrameStatus::TooShort}, FrameCase{4, FrameStatus::Ok},
                                           FrameCase{5, FrameStatus::Ok}, FrameCase{1543, FrameStatus::Ok},
                                           FrameCase{1544, FrameStatus::Ok}, FrameCase{1545, FrameStatus::Ok},
                                           FrameCase{4096, FrameStatus::Ok},
                                           FrameCase{4097, FrameStatus::TooLong},
                                           FrameCase{65536, FrameStatus::TooLong}));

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
    const std::vector<int32_t> expected = {1,  2,  3,  4,  5,  6,  7,  8,  10, 11, 12, 13, 14,
                                           15, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 255};
    EXPECT_EQ(known, expected);
    EXPECT_FALSE(IsKnownCommand(INT32_MIN));
    EXPECT_FALSE(IsKnownCommand(INT32_MAX));
}

}  // namespace
