// Bounded reads and writes of the fixed UTF-16 fields of the records.
#pragma once

#include <cstddef>
#include <string>

#include "lmproto.h"

// Length of a field's string: up to its terminating zero, or the whole field
// when the sender left no zero in it. Never reads past the field.
template <size_t N>
size_t FieldLength(const LMCHAR (&field)[N])
{
    size_t n = 0;
    while (n < N && field[n] != 0)
        ++n;
    return n;
}

// The field's string, cut at the field's end when it has no terminating zero.
template <size_t N>
std::u16string ReadField(const LMCHAR (&field)[N])
{
    return std::u16string(field, FieldLength(field));
}

// Writes s into the field, cut to leave room for the terminating zero; the
// rest of the field is cleared. Returns the number of units written.
template <size_t N>
size_t WriteField(LMCHAR (&field)[N], const std::u16string& s)
{
    static_assert(N > 0, "field");
    size_t n = s.size() < N - 1 ? s.size() : N - 1;
    for (size_t i = 0; i < N; ++i)
        field[i] = i < n ? s[i] : 0;
    return n;
}
