// The lines of a trace file, as qssend reads them: split at their line ends,
// a carriage return before the line feed dropped, empty lines left out. The
// last line may have been torn while it was written.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qssend {

struct TraceLine {
    size_t number;  // from 1, counting the empty lines too
    std::string text;
};

std::vector<TraceLine> TraceLines(const std::string& contents);

}  // namespace qssend
