/*
 * Compares two answers by member name and lists the names whose values do not match. The recorded
 * answer is walked first, then the new one, and both passes feed the same check. The second pass
 * is what finds members that only the new answer has.
 */
#include "tools/qssend/replay_compare.h"

#include <algorithm>

namespace qssend {

namespace {

bool IsMachineName(const std::string& field)
{
    return field == "szComputer" || field == "szUser" || field == "szQueryComputer" || field == "szQueryUser";
}

bool SameValue(const JsonValue& a, const JsonValue& b)
{
    if (a.kind != b.kind)
        return false;
    switch (a.kind) {
    // Both numbers must be integers: one with a fraction counts as different even from itself.
    case JsonValue::Kind::Number: return a.isInteger && b.isInteger && a.integer == b.integer;
    case JsonValue::Kind::String: return a.units == b.units;
    case JsonValue::Kind::Bool: return a.boolean == b.boolean;
    case JsonValue::Kind::Null: return true;
    default: return false;  // an answer holds numbers and strings only
    }
}

}  // namespace

std::vector<std::string> DifferingFields(const JsonValue& recorded, const JsonValue& now, bool strict)
{
    std::vector<std::string> differing;
    auto consider = [&](const std::string& field) {
        // A name already listed is not added again when the second pass meets it; without this a
        // differing field would appear twice.
        if ((!strict && IsMachineName(field)) ||
            std::find(differing.begin(), differing.end(), field) != differing.end())
            return;
        const JsonValue* was = recorded.Find(field);
        const JsonValue* is = now.Find(field);
        if (!was || !is || !SameValue(*was, *is))
            differing.push_back(field);
    };
    for (const auto& member : recorded.members)
        consider(member.first);
    for (const auto& member : now.members)
        consider(member.first);
    return differing;
}

}  // namespace qssend
