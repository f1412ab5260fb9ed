/*
 * Converts harness text between wide, UTF-8 and UTF-16 strings and formats numbers and Win32
 * errors for failure messages.
 */
#include "uiharness/text.h"

#include <cstdio>

namespace qsui {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "wide text is UTF-16 on this platform");

std::string Narrow(const std::wstring& s)
{
    // WideCharToMultiByte fails for a length of 0, which would otherwise turn empty text into the
    // unconvertible marker.
    if (s.empty())
        return std::string();
    // This call only measures; with an explicit length no terminator is counted.
    int n = ::WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr,
                                  nullptr);
    if (n <= 0)
        return std::string("<unconvertible text>");
    std::string out(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), &out[0], n, nullptr, nullptr);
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
    std::snprintf(buffer, sizeof buffer, "0x%08lX", value);
    return buffer;
}

std::string LastErrorText()
{
    // Call this before another API call replaces the thread's last error.
    return "error " + std::to_string(::GetLastError());
}

}  // namespace qsui
