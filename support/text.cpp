/*
 * Converts between UTF-16 and UTF-8 through the Windows API in two passes: the first measures the
 * result, the second fills a string of that size.
 */
#include "support/text.h"

#include <windows.h>

std::string Utf8(const std::wstring& text)
{
    // The API fails on a length of zero, so empty text is answered before the call.
    if (text.empty())
        return std::string();
    const int length = static_cast<int>(text.size());
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, &out[0], n, nullptr, nullptr);
    return out;
}

std::wstring WideFromUtf8(const std::string& text)
{
    if (text.empty())
        return std::wstring();
    // Passing the length explicitly keeps a terminating zero out of the measured size.
    const int length = static_cast<int>(text.size());
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    if (n <= 0)
        return std::wstring();
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, &out[0], n);
    return out;
}
