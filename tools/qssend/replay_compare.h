// qssend --replay: an answer now against the answer recorded for the same
// request. Plain C++.
#pragma once

#include <string>
#include <vector>

#include "support/json_reader.h"

namespace qssend {

// The fields, by their record names, in which the answer now differs from
// the recorded one (both objects of nResult and the layout's fields, as the
// trace writes them): a field whose value differs, or that only one of them
// has. The computer and user names come from the machine that answers, so
// they count only when strict.
std::vector<std::string> DifferingFields(const JsonValue& recorded, const JsonValue& now, bool strict);

}  // namespace qssend
