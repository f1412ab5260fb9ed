#include "tools/qssend/trace_summary.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "support/json.h"
#include "tools/qssend/commands.h"

namespace qssend {

namespace {

constexpr int kMaxDepth = 64;

class Reader {
public:
    explicit Reader(const std::string& text) : m_text(text) {}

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
        switch (m_text[m_at]) {
        case '{': return Object(value, depth);
        case '[': return Array(value, depth);
        case '"':
            value->kind = JsonValue::Kind::String;
            return String(&value->text);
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
        do {
            SkipSpace();
            std::pair<std::string, JsonValue> member;
            if (!String(&member.first))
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
        if (!Take('0')) {
            while (m_at < m_text.size() && IsDigit(m_text[m_at])) {
                const uint64_t digit = static_cast<uint64_t>(m_text[m_at++] - '0');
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
        value->isInteger = integral && fits;
        if (value->isInteger)
            value->integer = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
        return true;
    }

    bool String(std::string* out)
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
                *out += static_cast<char>(c);
                continue;
            }
            if (m_at >= m_text.size())
                return false;
            const char e = m_text[m_at++];
            switch (e) {
            case '"': *out += '"'; break;
            case '\\': *out += '\\'; break;
            case '/': *out += '/'; break;
            case 'b': *out += '\b'; break;
            case 'f': *out += '\f'; break;
            case 'n': *out += '\n'; break;
            case 'r': *out += '\r'; break;
            case 't': *out += '\t'; break;
            case 'u': {
                uint32_t unit = 0;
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
                // A lone surrogate cannot be UTF-8: it reads as U+FFFD.
                AppendUtf8(*out, unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit);
                break;
            }
            default: return false;
            }
        }
        return false;
    }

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

    bool Digits()
    {
        const size_t first = m_at;
        while (m_at < m_text.size() && IsDigit(m_text[m_at]))
            ++m_at;
        return m_at > first;
    }

    bool Word(const char* word)
    {
        const std::string w(word);
        if (m_text.compare(m_at, w.size(), w) != 0)
            return false;
        m_at += w.size();
        return true;
    }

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

    const std::string& m_text;
    size_t m_at = 0;
};

bool ReadInt32(const JsonValue* value, int32_t* out)
{
    if (!value || value->kind != JsonValue::Kind::Number || !value->isInteger || value->integer < INT32_MIN ||
        value->integer > INT32_MAX)
        return false;
    *out = static_cast<int32_t>(value->integer);
    return true;
}

std::string Milliseconds(int64_t microseconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(microseconds) / 1000.0);
    return text;
}

// The value at rank ceil(p/100 * n) of the sorted values (nearest rank).
int64_t Percentile(const std::vector<int64_t>& sorted, unsigned p)
{
    const size_t rank = (sorted.size() * p + 99) / 100;
    return sorted[rank == 0 ? 0 : rank - 1];
}

}  // namespace

const JsonValue* JsonValue::Find(const std::string& name) const
{
    for (const auto& member : members)
        if (member.first == name)
            return &member.second;
    return nullptr;
}

bool ParseJson(const std::string& text, JsonValue* value)
{
    *value = JsonValue();
    return Reader(text).Document(value);
}

bool ReadTraceLine(const std::string& line, TraceEntry* entry)
{
    JsonValue value;
    if (!ParseJson(line, &value) || value.kind != JsonValue::Kind::Object)
        return false;
    const JsonValue* response = value.Find("response");
    const JsonValue* us = value.Find("us");
    if (!response || !us || !us->isInteger || us->integer < 0)
        return false;
    TraceEntry read;
    if (!ReadInt32(value.Find("cmd"), &read.command) || !ReadInt32(response->Find("nResult"), &read.nResult))
        return false;
    read.microseconds = us->integer;
    *entry = read;
    return true;
}

std::string TraceSummary(const std::vector<std::string>& contents)
{
    struct Row {
        size_t failed = 0;  // answered with nResult 0
        std::vector<int64_t> microseconds;
    };
    std::map<int32_t, Row> rows;
    size_t lines = 0;
    size_t skipped = 0;
    for (const std::string& text : contents) {
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos)
                end = text.size();
            std::string line = text.substr(at, end - at);
            at = end + 1;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty())
                continue;
            ++lines;
            TraceEntry entry;
            if (!ReadTraceLine(line, &entry)) {
                ++skipped;
                continue;
            }
            Row& row = rows[entry.command];
            row.microseconds.push_back(entry.microseconds);
            if (entry.nResult == 0)
                ++row.failed;
        }
    }

    std::string table = "command             code  count  nResult 0    min ms  median ms    p99 ms    max ms\n";
    for (auto& [code, row] : rows) {
        std::sort(row.microseconds.begin(), row.microseconds.end());
        char text[200];
        std::snprintf(text, sizeof text, "%-18s %5d  %5zu  %9zu  %8s  %9s  %8s  %8s\n", CommandName(code),
                      static_cast<int>(code), row.microseconds.size(), row.failed,
                      Milliseconds(row.microseconds.front()).c_str(), Milliseconds(Percentile(row.microseconds, 50)).c_str(),
                      Milliseconds(Percentile(row.microseconds, 99)).c_str(),
                      Milliseconds(row.microseconds.back()).c_str());
        table += text;
    }
    table += std::to_string(lines) + " lines read, " + std::to_string(skipped) + " not understood\n";
    return table;
}

}  // namespace qssend
