// qstestrun's command line. Plain C++.
#pragma once

#include <string>
#include <vector>

namespace qstestrun {

struct Options {
    std::vector<std::wstring> filters;       // --filter PATTERNS, as given
    std::vector<std::wstring> exclusions;    // --exclude PATTERNS
    std::vector<std::wstring> excludeFiles;  // --exclude-file FILE
    std::wstring manifest;                   // --manifest FILE; empty: qstestrun.json beside the runner
    std::wstring out;                        // --out FOLDER; empty: reports\ beside the manifest
    int lanes = 2;                           // --lanes N
    bool list = false;                       // --list
    bool help = false;                       // --help
};

// The usage, as --help prints it.
extern const char kUsage[];

// The arguments after the program's name; false with *error naming the
// first mistake.
bool ParseOptions(const std::vector<std::wstring>& arguments, Options* options, std::wstring* error);

}  // namespace qstestrun
