/*
 * Reads texts out of the module's string table and fills printf-style formats. The variadic
 * functions only gather their arguments; FormatStringV does the formatting in a buffer that grows.
 * Failure shows as an empty string, except in AfxLoadString, which reports it through its return
 * value.
 */
#include "framework/resstring.h"

#include <cstdarg>
#include <cwchar>
#include <vector>

#include "framework/winapp.h"

BOOL AfxLoadString(UINT id, std::wstring& out)
{
    const wchar_t* text = nullptr;
    // With a zero buffer size the platform returns a pointer into the
    // resource itself and the length of the string.
    int length = LoadStringW(AfxGetInstanceHandle(), id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || !text)
        return FALSE;
    // The text in the resource is counted, not zero-terminated, so the length must go with the
    // pointer.
    out.assign(text, static_cast<size_t>(length));
    return TRUE;
}

std::wstring LoadResString(UINT id)
{
    std::wstring s;
    AfxLoadString(id, s);
    return s;
}

std::wstring FormatStringV(const wchar_t* format, va_list args)
{
    std::vector<wchar_t> buffer(256);
    for (;;) {
        // Formatting uses up a va_list, so each attempt works on a fresh copy of args.
        va_list copy;
        va_copy(copy, args);
        int n = vswprintf(buffer.data(), buffer.size(), format, copy);
        va_end(copy);
        if (n >= 0 && static_cast<size_t>(n) < buffer.size())
            return std::wstring(buffer.data(), static_cast<size_t>(n));
        // A negative result can mean a bad conversion as well as a short buffer, so the doubling
        // from 256 ends at 1048576 characters and gives an empty string.
        if (buffer.size() >= (1u << 20))
            return std::wstring();
        buffer.resize(buffer.size() * 2);
    }
}

std::wstring FormatString(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    std::wstring s = FormatStringV(format, args);
    va_end(args);
    return s;
}

std::wstring FormatResString(UINT id, ...)
{
    std::wstring format;
    if (!AfxLoadString(id, format))
        return std::wstring();
    va_list args;
    va_start(args, id);
    std::wstring s = FormatStringV(format.c_str(), args);
    va_end(args);
    return s;
}
