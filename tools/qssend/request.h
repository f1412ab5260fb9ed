// The request qssend sends, built from the command line.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/qssend/options.h"

namespace qssend {

// An LMREQUEST of LM_REQUEST_SIZE bytes: the command code, then the fields
// in the order given; every byte not written is zero.
std::vector<uint8_t> BuildRequest(const Options& options);

}  // namespace qssend
