// Whether the programs run under Wine rather than Windows, told by ntdll's
// own export. Only for what a run reports or how it measures where Windows
// and Wine differ in what they tell: never to change what a test checks.
#pragma once

#include <string>

namespace qsui {

// The Wine version ("9.0"), or an empty text under Windows.
std::string WineVersion();

inline bool UnderWine()
{
    return !WineVersion().empty();
}

}  // namespace qsui
