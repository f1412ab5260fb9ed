// Writing JSON text: string literals of UTF-16 text and the members of an
// object being written. Plain C++, for the monitor and the tools alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "protocol/lmfields.h"

// A JSON string literal of UTF-16 text, in UTF-8; a lone surrogate becomes a
// \u escape so that nothing is lost.
std::string JsonString(const std::u16string& text);

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, uint32_t code);

// Appends "name":value to the object being written in json, after a comma
// unless the object has no member yet (json ends with its '{').
void AppendJsonMember(std::string& json, const char* name, int64_t value);
void AppendJsonMember(std::string& json, const char* name, const std::u16string& text);

// The string of a fixed UTF-16 field of a record, read up to its zero or
// its end (protocol/lmfields.h).
template <size_t N>
void AppendJsonMember(std::string& json, const char* name, const LMCHAR (&field)[N])
{
    AppendJsonMember(json, name, ReadField(field));
}
