#include "support/json_reader.h"

#include "support/json.h"
#include "support/utf8.h"

namespace {

// Bounds the recursion, and so the stack used by hostile or broken input. The outermost value has
// depth 0, so 64 nested arrays parse when the innermost is empty, while a value inside that one is
// refused.
constexpr int kMaxDepth = 64;

class Reader {
public:
    explicit Reader(const std::string& text) : m_text(text) {}

    // Anything but white space after the one top-level value makes the document invalid.
    bool Document(JsonValue* value)
    {
        SkipSpace();
        if (!Value(value, 0))
            return false;
        SkipSpace();
        return m_at == m_text.size();
    }

private:
    bool Value(JsonValue* value, int depth)
    {
        if (depth >= kMaxDepth || m_at >= m_text.size())
            return false;
        // The kind is set before the content is parsed, so a value whose parse failed may be
        // partly filled.
        switch (m_text[m_at]) {
        case '{': return Object(value, depth);
        case '[': return Array(value, depth);
        case '"':
            value->kind = JsonValue::Kind::String;
            return String(&value->text, &value->units);
        case 't':
            value->kind = JsonValue::Kind::Bool;
            value->boolean = true;
            return Word("true");
        case 'f':
            value->kind = JsonValue::Kind::Bool;
            return Word("false");
        case 'n':
            value->kind = JsonValue::Kind::Null;
            return Word("null");
        // Any other character lands here, and Number refuses whatever does not start with a minus
        // sign or a digit. That is also how a stray ']' or ',' is caught.
        default: return Number(value);
        }
    }

    bool Object(JsonValue* value, int depth)
    {
        value->kind = JsonValue::Kind::Object;
        ++m_at;
        SkipSpace();
        if (Take('}'))
            return true;
        // After a comma another member must follow, so a trailing comma fails when String finds no
        // quote. Repeated names are all kept, in text order.
        do {
            SkipSpace();
            std::pair<std::string, JsonValue> member;
            if (!String(&member.first, nullptr))
                return false;
            SkipSpace();
            if (!Take(':'))
                return false;
            SkipSpace();
            if (!Value(&member.second, depth + 1))
                return false;
            value->members.push_back(std::move(member));
            SkipSpace();
        } while (Take(','));
        return Take('}');
    }

    bool Array(JsonValue* value, int depth)
    {
        value->kind = JsonValue::Kind::Array;
        ++m_at;
        SkipSpace();
        if (Take(']'))
            return true;
        do {
            SkipSpace();
            JsonValue item;
            if (!Value(&item, depth + 1))
                return false;
            value->items.push_back(std::move(item));
            SkipSpace();
        } while (Take(','));
        return Take(']');
    }

    bool Number(JsonValue* value)
    {
        value->kind = JsonValue::Kind::Number;
        const bool negative = Take('-');
        if (m_at >= m_text.size() || !IsDigit(m_text[m_at]))
            return false;
        bool fits = true;
        uint64_t magnitude = 0;
        // A leading zero ends the integer part. In 012 the position stays at 1, and the caller
        // fails because it finds neither a separator nor the end.
        if (!Take('0')) {
            while (m_at < m_text.size() && IsDigit(m_text[m_at])) {
                const uint64_t digit = static_cast<uint64_t>(m_text[m_at++] - '0');
                // The limit is 461168601842738790, so the magnitude never exceeds
                // 4611686018427387909 and both the cast and the negation below stay in range. Once
                // over the limit the magnitude no longer changes, so fits stays false while the
                // remaining digits are still consumed.
                if (magnitude > (UINT64_C(1) << 62) / 10)
                    fits = false;
                else
                    magnitude = magnitude * 10 + digit;
            }
        }
        bool integral = true;
        if (Take('.')) {
            integral = false;
            if (!Digits())
                return false;
        }
        if (m_at < m_text.size() && (m_text[m_at] == 'e' || m_text[m_at] == 'E')) {
            ++m_at;
            integral = false;
            if (!Take('+'))
                Take('-');
            if (!Digits())
                return false;
        }
        // A number with a fraction or exponent, such as 1.0 or 1e2, is valid but not an integer,
        // and neither is one too large; integer is then not written.
        value->isInteger = integral && fits;
        if (value->isInteger)
            value->integer = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
        return true;
    }

    // A string's text in UTF-8 to *out and, unless units is null, in UTF-16
    // to *units: bytes that are not UTF-8 go to *out as they are and read as
    // U+FFFD in *units; a \u escape of a lone surrogate reads as U+FFFD in
    // *out and as itself in *units.
    bool String(std::string* out, std::u16string* units)
    {
        if (!Take('"'))
            return false;
        while (m_at < m_text.size()) {
            const unsigned char c = static_cast<unsigned char>(m_text[m_at++]);
            if (c == '"')
                return true;
            if (c < 0x20)
                return false;
            if (c != '\\') {
                if (c < 0x80) {
                    *out += static_cast<char>(c);
                    AppendUnits(units, c);
                    continue;
                }
                const size_t first = m_at - 1;
                uint32_t code = 0;
                const size_t length = Utf8Sequence(m_text, first, &code);
                out->append(m_text, first, length ? length : 1);
                AppendUnits(units, length ? code : 0xFFFD);
                m_at = first + (length ? length : 1);
                continue;
            }
            if (m_at >= m_text.size())
                return false;
            const char e = m_text[m_at++];
            uint32_t unit = 0;
            switch (e) {
            case '"': unit = '"'; break;
            case '\\': unit = '\\'; break;
            case '/': unit = '/'; break;
            case 'b': unit = '\b'; break;
            case 'f': unit = '\f'; break;
            case 'n': unit = '\n'; break;
            case 'r': unit = '\r'; break;
            case 't': unit = '\t'; break;
            case 'u': {
                if (!Hex4(&unit))
                    return false;
                if (unit >= 0xD800 && unit <= 0xDBFF && m_text.compare(m_at, 2, "\\u") == 0) {
                    const size_t back = m_at;
                    m_at += 2;
                    uint32_t low = 0;
                    if (Hex4(&low) && low >= 0xDC00 && low <= 0xDFFF)
                        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                    else
                        m_at = back;
                }
                break;
            }
            default: return false;
            }
            // A lone surrogate cannot be UTF-8: it reads as U+FFFD there.
            AppendUtf8(*out, unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit);
            AppendUnits(units, unit);
        }
        return false;
    }

    static void AppendUnits(std::u16string* units, uint32_t code)
    {
        if (!units)
            return;
        if (code >= 0x10000) {
            // 0x1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give D83D and lower ten bits
            // 0x200 give DE00. A lone surrogate takes the other branch and is stored unchanged.
            units->push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            units->push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            units->push_back(static_cast<char16_t>(code));
        }
    }

    // On a bad digit the position has already moved, so a caller that wants to go on must restore
    // it.
    bool Hex4(uint32_t* unit)
    {
        if (m_at + 4 > m_text.size())
            return false;
        *unit = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_text[m_at++];
            uint32_t digit;
            if (c >= '0' && c <= '9')
                digit = static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = static_cast<uint32_t>(c - 'A' + 10);
            else
                return false;
            *unit = *unit * 16 + digit;
        }
        return true;
    }

    // False when there is no digit at all, which refuses 1. and 1e.
    bool Digits()
    {
        const size_t first = m_at;
        while (m_at < m_text.size() && IsDigit(m_text[m_at]))
            ++m_at;
        return m_at > first;
    }

    // Does not look past the word: in truex the x is left for the caller to refuse.
    bool Word(const char* word)
    {
        const std::string w(word);
        if (m_text.compare(m_at, w.size(), w) != 0)
            return false;
        m_at += w.size();
        return true;
    }

    // Moves only on a match, so it serves both for required characters, where the result is
    // tested, and for optional ones.
    bool Take(char c)
    {
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }

    void SkipSpace()
    {
        while (m_at < m_text.size() &&
               (m_text[m_at] == ' ' || m_text[m_at] == '\t' || m_text[m_at] == '\n' || m_text[m_at] == '\r'))
            ++m_at;
    }

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    // Held by reference, so the text must outlive the Reader.
    const std::string& m_text;
    size_t m_at = 0;
};

}  // namespace

// With repeated names the first one wins. The pointer leads into members and holds only while that
// vector is unchanged.
const JsonValue* JsonValue::Find(const std::string& name) const
{
    for (const auto& member : members)
        if (member.first == name)
            return &member.second;
    return nullptr;
}

// The value is reset first, so nothing from an earlier parse remains; after a failure it may hold
// a partial tree.
bool ParseJson(const std::string& text, JsonValue* value)
{
    *value = JsonValue();
    return Reader(text).Document(value);
}


// Accepts null, so the result of Find can be passed directly. On failure, as for 2147483648 or
// 1.0, *out is left as it was.
bool JsonInt32(const JsonValue* value, int32_t* out)
{
    if (!value || value->kind != JsonValue::Kind::Number || !value->isInteger || value->integer < INT32_MIN ||
        value->integer > INT32_MAX)
        return false;
    *out = static_cast<int32_t>(value->integer);
    return true;
}
