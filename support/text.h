// Text conversions shared by the tools, the tests and the benchmarks.
#pragma once

#include <string>

// The UTF-8 form of a wide (UTF-16) string; empty when it cannot be
// converted.
std::string Utf8(const std::wstring& text);

// The wide (UTF-16) form of a UTF-8 string; empty when it cannot be
// converted.
std::wstring WideFromUtf8(const std::string& text);
