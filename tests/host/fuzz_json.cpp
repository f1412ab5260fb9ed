// Arbitrary bytes as JSON text, as a trace line torn, edited or made up
// would reach the tools: the reader takes it or refuses it without reading
// past its end or nesting without bound, and every string it takes, written
// again by the writer, reads back unit for unit.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/json.h"
#include "support/json_reader.h"

namespace {

void CheckStrings(const JsonValue& value)
{
    switch (value.kind) {
    case JsonValue::Kind::String: {
        JsonValue again;
        if (!ParseJson(JsonString(value.units), &again) || again.kind != JsonValue::Kind::String ||
            again.units != value.units)
            std::abort();
        break;
    }
    case JsonValue::Kind::Array:
        for (const JsonValue& item : value.items)
            CheckStrings(item);
        break;
    case JsonValue::Kind::Object:
        for (const auto& member : value.members)
            CheckStrings(member.second);
        break;
    default:
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    JsonValue value;
    if (ParseJson(text, &value))
        CheckStrings(value);
    return 0;
}
