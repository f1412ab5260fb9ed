// Numbers given on the command lines of the tools.
#pragma once

#include <cstdint>
#include <string>

// Reads a number: decimal, with an optional '-', or hexadecimal after "0x"
// (also after "-0x"), within [minimum, maximum]. Nothing else is taken: no
// sign '+', no spaces, no octal, nothing after the digits.
bool ParseNumber(const std::wstring& text, int64_t minimum, int64_t maximum, int64_t* value);
