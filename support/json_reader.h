// Reading JSON text: one value, with its objects, arrays, strings and
// numbers, as far as the tools need it to read the lines that the monitor's
// trace writes (support/json.h). Plain C++, for the tools and the host's
// tests and fuzzers alike.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
    bool isInteger = false;  // a number without fraction or exponent, within int64_t
    int64_t integer = 0;
    bool boolean = false;
    std::string text;     // a string's text, in UTF-8 (a lone surrogate reads as U+FFFD)
    std::u16string units;  // the same string in UTF-16, every unit as written (lone surrogates kept)
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members;

    // The member of that name of an object, or nullptr.
    const JsonValue* Find(const std::string& name) const;
};

// Reads text as exactly one JSON value (white space around it allowed).
// False when it is not valid JSON or nests deeper than 64 levels.
bool ParseJson(const std::string& text, JsonValue* value);

// The value as an int32_t: false, with *out untouched, unless it is an
// integer within that type's range.
bool JsonInt32(const JsonValue* value, int32_t* out);
