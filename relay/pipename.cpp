#include "relay/pipename.h"

namespace relay {

namespace {

bool NeedsEscape(wchar_t unit)
{
    return unit < 0x20 || unit == L'%' || unit == L'\\' || unit == L'/';
}

}  // namespace

std::wstring MapServerName(const wchar_t* name)
{
    std::wstring mapped;
    if (!name)
        return mapped;
    static const wchar_t kHex[] = L"0123456789ABCDEF";
    for (const wchar_t* p = name; *p; ++p) {
        const unsigned unit = static_cast<unsigned>(*p);
        if (NeedsEscape(*p)) {
            // Four bits per digit, highest first: a tab, 0x0009, becomes "%0009".
            const wchar_t escape[5] = {L'%', kHex[(unit >> 12) & 15], kHex[(unit >> 8) & 15],
                                       kHex[(unit >> 4) & 15], kHex[unit & 15]};
            mapped.append(escape, 5);
        } else {
            mapped.push_back(*p);
        }
        // Tested after each unit, so a long name stops early; an escape that takes 198 units to
        // 203 refuses the whole name instead of cutting it.
        if (mapped.size() > kMaxMappedName)
            return std::wstring();
    }
    return mapped;
}

DWORD UnservableNameError(const wchar_t* name)
{
    if (!name)
        return ERROR_INVALID_PARAMETER;
    return *name ? ERROR_FILENAME_EXCED_RANGE : ERROR_INVALID_NAME;
}

std::wstring PipePathOf(const wchar_t* name)
{
    std::wstring mapped = MapServerName(name);
    if (mapped.empty())
        return mapped;
    return L"\\\\?\\pipe\\qsrelay\\" + mapped;
}

std::wstring ServerGuardNameOf(const std::wstring& mappedName)
{
    std::wstring upper(mappedName);
    if (!upper.empty()) {
        int n = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, mappedName.c_str(),
                              static_cast<int>(mappedName.size()), &upper[0],
                              static_cast<int>(upper.size()), nullptr, nullptr, 0);
        // A failed mapping returns 0, and the name is then used in its own case.
        if (n != static_cast<int>(upper.size()))
            upper = mappedName;
    }
    return L"Local\\qsrelay-server-" + upper;
}

}  // namespace relay
