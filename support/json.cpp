/*
 * Builds JSON text by appending to a caller's string. The member functions first write the
 * separator and name, then the value, so the text so far is the only state and its last character
 * decides whether a comma is due. Text values are turned from UTF-16 into UTF-8, with escapes
 * where needed.
 */
#include "support/json.h"

#include <cstdio>

namespace {

void AppendEscape(std::string& out, uint32_t unit)
{
    // Six characters and the terminating zero fit for a unit up to 0xFFFF.
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(unit));
    out += escape;
}

// The name is copied unescaped, so it must not contain quotes, backslashes or control characters.
void AppendName(std::string& json, const char* name)
{
    if (!json.empty() && json.back() != '{')
        json += ',';
    json += '"';
    json += name;
    json += "\":";
}

}  // namespace

void AppendUtf8(std::string& out, uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        // For example, U+20AC becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string JsonString(const std::u16string& text)
{
    std::string out = "\"";
    for (size_t i = 0; i < text.size(); ++i) {
        const uint32_t unit = text[i];
        switch (unit) {
        case '"': out += "\\\""; continue;
        case '\\': out += "\\\\"; continue;
        case '\b': out += "\\b"; continue;
        case '\f': out += "\\f"; continue;
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        case '\t': out += "\\t"; continue;
        default: break;
        }
        if (unit < 0x20) {
            AppendEscape(out, unit);
        } else if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                   text[i + 1] <= 0xDFFF) {
            // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the extra step below
            // skips its second half.
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            AppendEscape(out, unit);
        } else {
            AppendUtf8(out, unit);
        }
    }
    out += '"';
    return out;
}

void AppendJsonMember(std::string& json, const char* name, int64_t value)
{
    AppendName(json, name);
    json += std::to_string(value);
}

void AppendJsonMember(std::string& json, const char* name, const std::u16string& text)
{
    AppendName(json, name);
    json += JsonString(text);
}
