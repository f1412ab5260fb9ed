#include "support/numbers.h"

bool ParseNumber(const std::wstring& text, int64_t minimum, int64_t maximum, int64_t* value)
{
    size_t i = 0;
    const bool negative = i < text.size() && text[i] == L'-';
    if (negative)
        ++i;
    unsigned base = 10;
    if (i + 1 < text.size() && text[i] == L'0' && (text[i + 1] == L'x' || text[i + 1] == L'X')) {
        base = 16;
        i += 2;
    }
    if (i == text.size())
        return false;
    uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const wchar_t c = text[i];
        unsigned digit;
        if (c >= L'0' && c <= L'9')
            digit = static_cast<unsigned>(c - L'0');
        else if (base == 16 && c >= L'a' && c <= L'f')
            digit = static_cast<unsigned>(c - L'a' + 10);
        else if (base == 16 && c >= L'A' && c <= L'F')
            digit = static_cast<unsigned>(c - L'A' + 10);
        else
            return false;
        magnitude = magnitude * base + digit;
        if (magnitude > (1ULL << 40))
            return false;  // far out of any range asked for
    }
    const int64_t result = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    if (result < minimum || result > maximum)
        return false;
    *value = result;
    return true;
}
