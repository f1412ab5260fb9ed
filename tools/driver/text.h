// Text conversions for failure messages and the records' UTF-16 fields.
#pragma once

#include <windows.h>

#include <string>

namespace qsui {

// UTF-8 form of a wide string, for messages.
std::string Narrow(const std::wstring& s);

// The records' UTF-16 text and the platform's wide text are the same units.
std::u16string ToU16(const std::wstring& s);
std::wstring FromU16(const std::u16string& s);

// "0x" and eight hexadecimal digits.
std::string Hex(unsigned long value);

// The last platform error as "error N".
std::string LastErrorText();

}  // namespace qsui
