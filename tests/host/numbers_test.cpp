// The numbers of the tools' command lines (qssend, the operator stand-in,
// the load sender): what is read, what is refused, and the range.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/numbers.h"

namespace {

// Rows that pair these two bounds accept whatever fits a signed or an unsigned 32-bit number, so
// -1 and 4294967295 are both taken there, and one step beyond either end is refused.
constexpr int64_t kInt32Min = -2147483648LL;
constexpr int64_t kUint32Max = 4294967295LL;

struct NumberCase {
    std::wstring text;
    int64_t minimum, maximum;
    bool taken;
    // Compared only when taken is true; the 0 in refused rows is not looked at.
    int64_t value;
};

TEST(Numbers, ReadDecimalAndHexadecimalWithinTheirRange)
{
    // 65536 against 0xFFFF fails on its range alone, while 1.5, 12ab and a text with a space at
    // either end fail because the whole text has to be a number.
    const NumberCase cases[] = {
        {L"0", 0, 10, true, 0},
        {L"42", 0, 100, true, 42},
        {L"-1", kInt32Min, kUint32Max, true, -1},
        {L"0x1F", 0, kUint32Max, true, 31},
        {L"0Xff", 0, kUint32Max, true, 255},
        {L"-0x10", kInt32Min, 0, true, -16},
        {L"4294967295", kInt32Min, kUint32Max, true, kUint32Max},
        {L"0xFFFFFFFF", kInt32Min, kUint32Max, true, kUint32Max},
        {L"-2147483648", kInt32Min, kUint32Max, true, kInt32Min},
        {L"010", 0, 100, true, 10},  // decimal, not octal
        {L"4294967296", kInt32Min, kUint32Max, false, 0},
        {L"-2147483649", kInt32Min, kUint32Max, false, 0},
        {L"-1", 0, 100, false, 0},
        {L"65536", 0, 0xFFFF, false, 0},
        {L"99999999999999999999", 0, INT64_MAX, false, 0},
        {L"", 0, 100, false, 0},
        {L"-", -100, 100, false, 0},
        {L"0x", 0, 100, false, 0},
        {L"+1", 0, 100, false, 0},
        {L" 1", 0, 100, false, 0},
        {L"1 ", 0, 100, false, 0},
        {L"12ab", 0, 100, false, 0},
        {L"0x1G", 0, 100, false, 0},
        {L"1.5", 0, 100, false, 0},
        {L"--1", -100, 100, false, 0},
    };
    for (const NumberCase& c : cases) {
        // No row expects -12345, so a refused text that still wrote to value shows in the second
        // check: ParseNumber has to leave the output alone when it returns false.
        int64_t value = -12345;
        EXPECT_EQ(ParseNumber(c.text, c.minimum, c.maximum, &value), c.taken)
            << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(value, c.taken ? c.value : -12345) << std::string(c.text.begin(), c.text.end());
    }
}

}  // namespace
