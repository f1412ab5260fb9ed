// The files qssend reads: a raw frame, the trace files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qssend {

// Files it reads are refused beyond this size.
constexpr uint64_t kLargestFile = 64ull << 20;

// Reads every file whole, in the order given. False, with the path of the
// first one that cannot be read in *unreadable, otherwise.
bool ReadInputFiles(const std::vector<std::wstring>& paths, std::vector<std::string>* contents,
                    std::wstring* unreadable);

}  // namespace qssend
