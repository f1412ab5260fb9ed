// The one line of JSON qssend prints for a response.
#pragma once

#include <cstdint>
#include <string>

#include "protocol/lmproto.h"

namespace qssend {

// The response's nResult and the fields of the command's response layout,
// under their record names, as UTF-8 JSON without a line end.
std::string ResponseJson(int32_t command, const LMRESPONSE& response);

}  // namespace qssend
