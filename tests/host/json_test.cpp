// The JSON text of the tools and the trace: the reader (what it takes and
// what it refuses, numbers, strings in UTF-8 and in UTF-16) and the writer,
// read back by the reader.
#include <gtest/gtest.h>

#include <string>

#include "support/json.h"
#include "support/json_reader.h"

namespace {

// Each test runs a table of literal inputs through ParseJson or the writer and compares the
// outcome with the expected columns. A parsed string is judged in two forms, text in UTF-8 and
// units in UTF-16, and a number through isInteger and integer. The writer tests build an object in
// a plain std::string; the round-trip test closes it and parses it again, so its verdict depends
// on the reader as much as on the writer. No state passes between tests.
struct JsonCase {
    std::string text;
    bool valid;
};

TEST(JsonReader, ReadsJsonAndRejectsWhatIsNot)
{
    // C++ resolves its own escapes first, so the tab row hands the parser a raw tab, which JSON
    // forbids inside a string, while the row with x hands it a backslash and an unknown escape
    // letter. The bracket rows fix the nesting limit: 64 open arrays are taken, 65 are refused.
    const JsonCase cases[] = {
        {"{}", true},
        {" {\"a\":[1,-2,3.5e+2,true,false,null],\"b\":{\"c\":\"\\u4e2d\\ud83d\\ude00\\n\"}} ", true},
        {"\"text\"", true},
        {"-0", true},
        {"", false},
        {"{", false},
        {"{\"a\":1,}", false},
        {"{\"a\" 1}", false},
        {"[1 2]", false},
        {"01", false},
        {"1.", false},
        {"\"\\x\"", false},
        {"\"\\u12\"", false},
        {"\"tab\there\"", false},
        {"{} {}", false},
        {"tru", false},
        {"{\"time\":\"2026-12-17T07:02:49.123Z\",\"cmd\":8", false},
        {std::string(64, '[') + std::string(64, ']'), true},
        {std::string(65, '[') + std::string(65, ']'), false},
        {"\"unterminated", false},
        {"\"\\", false},
        {"-", false},
        {"1e", false},
        {"[1,]", false},
        {"{\"a\":}", false},
        {"{1:2}", false},
    };
    for (const JsonCase& c : cases) {
        // The cut keeps the bracket rows, up to 130 characters long, from filling the failure
        // message.
        SCOPED_TRACE(c.text.substr(0, 80));
        JsonValue value;
        EXPECT_EQ(ParseJson(c.text, &value), c.valid);
    }
    JsonValue value;
    ASSERT_TRUE(ParseJson("{\"n\":-2147483648,\"s\":\"\\\"\\\\\\/\\u0001\\ud83d\\ude00\\udc00\"}", &value));
    EXPECT_EQ(value.Find("n")->integer, -2147483648LL);
    // The pair d83d de00 joins into the four bytes F0 9F 98 80; the dc00 after it has no partner
    // left and becomes EF BF BD, which is U+FFFD.
    EXPECT_EQ(value.Find("s")->text, "\"\\/\x01\xF0\x9F\x98\x80\xEF\xBF\xBD");
    EXPECT_EQ(value.Find("missing"), nullptr);
}

struct NumberCase {
    const char* text;
    bool isInteger;
    int64_t integer;
};

TEST(JsonReader, NumbersAreIntegersOnlyWithoutFractionOrExponentAndInRange)
{
    // The third and fourth rows lie just outside 32 bits, so a narrower integer would fail them.
    // Twenty nines exceed int64_t, yet the text still parses as a number, only without isInteger.
    const NumberCase cases[] = {
        {"0", true, 0},
        {"-0", true, 0},
        {"4294967295", true, 4294967295LL},
        {"-2147483649", true, -2147483649LL},
        {"4611686018427387904", true, 4611686018427387904LL},
        {"99999999999999999999", false, 0},
        {"1.0", false, 0},
        {"1e3", false, 0},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.text);
        JsonValue value;
        ASSERT_TRUE(ParseJson(c.text, &value));
        EXPECT_EQ(value.kind, JsonValue::Kind::Number);
        EXPECT_EQ(value.isInteger, c.isInteger);
        // The zeros in the other rows are fillers; what integer holds there is not promised.
        if (c.isInteger)
            EXPECT_EQ(value.integer, c.integer);
    }
}

struct StringCase {
    const char* json;
    std::string text;
    std::u16string units;
};

TEST(JsonReader, StringsReadInUtf8AndInUtf16)
{
    // The literal is split before "b" because a C++ hex escape swallows every hex digit that
    // follows. In the rows with malformed bytes each bad byte gives its own U+FFFD: ED A0 80 gives
    // three.
    const StringCase cases[] = {
        {"\"abc\"", "abc", u"abc"},
        {"\"进纸 标签\"", "进纸 标签", u"进纸 标签"},
        {"\"\xF0\x9F\x98\x80\"", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"\"\\ud83d\\ude00\"", "\xF0\x9F\x98\x80", u"\U0001F600"},
        // Lone surrogates: kept in UTF-16, U+FFFD in UTF-8.
        {"\"a\\udc00b\"", "a\xEF\xBF\xBD" "b", std::u16string(u"a") + char16_t(0xDC00) + u"b"},
        {"\"\\ud83d\"", "\xEF\xBF\xBD", std::u16string(1, char16_t(0xD83D))},
        {"\"\\ud83d\\u0041\"", "\xEF\xBF\xBD" "A", std::u16string(1, char16_t(0xD83D)) + u"A"},
        // Bytes that are not UTF-8 stay as they are in UTF-8 and read as
        // U+FFFD in UTF-16: a stray continuation byte, a cut sequence, an
        // overlong form, an encoded surrogate.
        {"\"\x80x\"", "\x80x", u"\uFFFDx"},
        {"\"\xE4\xB8\"", "\xE4\xB8", u"\uFFFD\uFFFD"},
        {"\"\xC0\xAF\"", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"\"\xED\xA0\x80\"", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"\"\\u0000\"", std::string(1, '\0'), std::u16string(1, u'\0')},
    };
    for (const StringCase& c : cases) {
        SCOPED_TRACE(c.json);
        JsonValue value;
        ASSERT_TRUE(ParseJson(c.json, &value));
        ASSERT_EQ(value.kind, JsonValue::Kind::String);
        EXPECT_EQ(value.text, c.text);
        EXPECT_EQ(value.units, c.units);
    }
}

TEST(JsonWriter, WhatItWritesReadsBackUnitForUnit)
{
    // In the last text the first DBFF stands alone and the second pairs with DC00; joining the
    // wrong two would change the units.
    const std::u16string texts[] = {
        u"",
        u"确认标签带宽度",
        u"quote \" backslash \\ slash / line\nend\r\ttab",
        std::u16string(u"controls ") + char16_t(1) + char16_t(0x1F) + char16_t(0x7F),
        u"\U0001F600 pair",
        std::u16string(u"lone ") + char16_t(0xD800) + u" and " + char16_t(0xDFFF),
        std::u16string(1, char16_t(0xDBFF)) + char16_t(0xDBFF) + char16_t(0xDC00),
    };
    for (const std::u16string& text : texts) {
        // The braces are the caller's job; AppendJsonMember puts the comma between members.
        std::string json = "{";
        AppendJsonMember(json, "s", text);
        AppendJsonMember(json, "n", -7);
        json += "}";
        SCOPED_TRACE(json);
        JsonValue value;
        ASSERT_TRUE(ParseJson(json, &value));
        ASSERT_EQ(value.members.size(), 2u);
        EXPECT_EQ(value.members[0].first, "s");
        EXPECT_EQ(value.Find("s")->units, text);
        EXPECT_EQ(value.Find("n")->integer, -7);
    }
}

TEST(JsonWriter, FieldsAreReadUpToTheirZeroOrTheirEnd)
{
    // The second array has no zero, so its length can come only from the array type.
    const LMCHAR terminated[4] = {u'a', u'b', 0, u'x'};
    const LMCHAR full[3] = {u'x', u'y', u'z'};
    std::string json = "{";
    AppendJsonMember(json, "a", terminated);
    AppendJsonMember(json, "b", full);
    EXPECT_EQ(json, "{\"a\":\"ab\",\"b\":\"xyz\"");
}

}  // namespace
