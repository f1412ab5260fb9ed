#include "tools/qssend/json.h"

#include <cstdio>

#include "protocol/lmfields.h"
#include "tools/qssend/commands.h"

namespace qssend {

namespace {

void AppendUtf8(std::string& out, uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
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

void AppendEscape(std::string& out, uint32_t unit)
{
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(unit));
    out += escape;
}

void AppendInt(std::string& json, const char* name, int32_t value)
{
    json += ",\"";
    json += name;
    json += "\":";
    json += std::to_string(value);
}

template <size_t N>
void AppendField(std::string& json, const char* name, const LMCHAR (&field)[N])
{
    json += ",\"";
    json += name;
    json += "\":";
    json += JsonString(ReadField(field));
}

}  // namespace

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

std::string ResponseJson(int32_t command, const LMRESPONSE& response)
{
    std::string json = "{\"nResult\":" + std::to_string(response.nResult);
    const LMRESPBODY& u = response.u;
    const CommandInfo* known = FindCommand(command);
    switch (known ? known->layout : ResponseLayout::None) {
    case ResponseLayout::Answer:
        AppendInt(json, "nAnswer", u.answer.nAnswer);
        break;
    case ResponseLayout::AnswerIdentity:
        AppendInt(json, "nAnswer", u.answer.nAnswer);
        AppendInt(json, "bIdentity", u.answer.bIdentity);
        if (u.answer.bIdentity == 1) {
            AppendField(json, "szComputer", u.answer.szComputer);
            AppendField(json, "szUser", u.answer.szUser);
        }
        break;
    case ResponseLayout::Identity:
        AppendField(json, "szQueryComputer", u.identity.szQueryComputer);
        AppendField(json, "szQueryUser", u.identity.szQueryUser);
        break;
    case ResponseLayout::Status:
        AppendInt(json, "nStatus", u.status.nStatus);
        break;
    case ResponseLayout::None:
        break;
    }
    return json + "}";
}

}  // namespace qssend
