#include "service/branches/viewer_cmdline.h"

#include "framework/resstring.h"

namespace {

// %ls is the wide string in every printf flavour; a bare %s would mean a
// narrow string with the C99-conforming runtime these builds use.
const wchar_t kViewerCommandLineFormat[] = L" /INI=\"%ls\" /HWND=0x%016x";

}  // namespace

bool BuildViewerCommandLine(const std::wstring& iniPath, uint32_t windowBits, std::wstring& commandLine)
{
    if (iniPath.find(L'"') != std::wstring::npos)
        return false;

    // Backslashes escape only a quote that follows them: double the run that
    // ends the path, and nothing else changes.
    std::wstring quoted = iniPath;
    size_t trailing = 0;
    while (trailing < iniPath.size() && iniPath[iniPath.size() - 1 - trailing] == L'\\')
        ++trailing;
    quoted.append(trailing, L'\\');

    // %x takes exactly an unsigned int: the argument is 32 bits in both builds.
    unsigned int bits = windowBits;
    std::wstring formatted = FormatString(kViewerCommandLineFormat, quoted.c_str(), bits);
    if (formatted.empty())
        return false;
    commandLine.swap(formatted);
    return true;
}
