// The record's UTF-16 fields as the platform's wide strings.
#pragma once

#include <string>

#include "protocol/lmfields.h"

static_assert(sizeof(wchar_t) == sizeof(LMCHAR), "the record's strings are the platform's wide strings");

// The field's string, cut at the field's end when it carries no terminating zero.
template <size_t N>
std::wstring FieldString(const LMCHAR (&field)[N])
{
    return std::wstring(reinterpret_cast<const wchar_t*>(field), FieldLength(field));
}

// The field as a buffer for platform calls that write wide strings.
template <size_t N>
wchar_t* FieldBuffer(LMCHAR (&field)[N])
{
    return reinterpret_cast<wchar_t*>(field);
}
