// Reading UTF-8 text one sequence at a time. Plain C++, for the JSON reader
// and the tools' reports alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The length of the well-formed UTF-8 sequence at text[at], and its code
// point in *code; 0 when the bytes there are not one (a stray or missing
// continuation byte, an overlong form, a surrogate, beyond U+10FFFF).
size_t Utf8Sequence(const std::string& text, size_t at, uint32_t* code);
