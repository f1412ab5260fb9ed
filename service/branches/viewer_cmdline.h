// The command line that starts the preview viewer.
#pragma once

#include <cstdint>
#include <string>

// The request window's handle as the viewer's command line carries it: the
// low 32 bits, the same in both builds.
inline uint32_t ViewerWindowBits(const void* hwnd)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hwnd));
}

// Builds ` /INI="<iniPath>" /HWND=0x<16 lowercase hex digits>` with the
// window's low 32 bits (the first eight digits are always 0).
//
// The path must reach the viewer as the one argument the quotes enclose:
//  - a path holding a double quote is refused (FALSE, commandLine untouched):
//    no file name contains one, and it would end the quoted argument early;
//  - backslashes at the end of the path are doubled, since a backslash right
//    before the closing quote would escape it; the viewer's argument parser
//    turns each pair back into one.
bool BuildViewerCommandLine(const std::wstring& iniPath, uint32_t windowBits, std::wstring& commandLine);
