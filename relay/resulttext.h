// The words of the relay's RTOU_ results, for RtouResultTextW: one table,
// each result's text and what its detail adds.
#pragma once

#include <windows.h>

#include <string>

namespace relay {

// The text of result with its detail, as RtouResultTextW writes it.
std::wstring ResultText(int result, DWORD detail);

}  // namespace relay
