/*
 * Converts between wide text, UTF-16 units and message text, each function standing alone without
 * shared state.
 */
#include "tools/driver/text.h"

#include <cstdio>

#include "support/text.h"

namespace qsui {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "wide text is UTF-16 on this platform");

std::string Narrow(const std::wstring& s)
{
    std::string out = Utf8(s);
    // Nothing coming back for text that wasn't empty means the conversion failed, so the message
    // shows a marker.
    if (out.empty() && !s.empty())
        return std::string("<unconvertible text>");
    return out;
}

std::u16string ToU16(const std::wstring& s)
{
    return std::u16string(s.begin(), s.end());
}

std::wstring FromU16(const std::u16string& s)
{
    return std::wstring(s.begin(), s.end());
}

std::string Hex(unsigned long value)
{
    char buffer[16];
    // 255 becomes 0x000000FF: ten characters and the terminator.
    std::snprintf(buffer, sizeof buffer, "0x%08lX", value);
    return buffer;
}

std::string LastErrorText()
{
    return "error " + std::to_string(::GetLastError());
}

}  // namespace qsui
