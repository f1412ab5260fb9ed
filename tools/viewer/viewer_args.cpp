/*
 * Splits a command line with the shell's own parser, then scans the pieces for two
 * case-insensitive switches; a repeated switch overrides the earlier one, and a failed split gives
 * the defaults.
 */
#include "viewer_args.h"

#include <shellapi.h>

#include <cwchar>

#include "base/handle.h"

namespace {

bool StartsWith(const std::wstring& s, const wchar_t* prefix)
{
    size_t n = wcslen(prefix);
    return s.size() >= n && _wcsnicmp(s.c_str(), prefix, n) == 0;
}

}  // namespace

CViewerArgs ParseViewerArgs(const wchar_t* commandLine)
{
    CViewerArgs parsed;
    int count = 0;
    const CLocalMemory<LPWSTR*> argv(CommandLineToArgvW(commandLine, &count));
    if (!argv)
        return parsed;
    for (int i = 0; i < count; ++i)
        parsed.args.emplace_back(argv.Get()[i]);

    // Starts at 1 because argument 0 is the program's name.
    for (size_t i = 1; i < parsed.args.size(); ++i) {
        const std::wstring& arg = parsed.args[i];
        if (StartsWith(arg, L"/INI=")) {
            parsed.iniPath = arg.substr(5);
        } else if (StartsWith(arg, L"/HWND=0x")) {
            // Parsing starts after the 8 characters of the prefix; ffffffff80001234 is cut to
            // 80001234, then widened back with its sign.
            unsigned long long value = wcstoull(arg.c_str() + 8, nullptr, 16);
            // A window handle carries 32 significant bits, sign-extended.
            parsed.target = reinterpret_cast<HWND>(static_cast<LONG_PTR>(static_cast<LONG>(value)));
        }
    }
    return parsed;
}
