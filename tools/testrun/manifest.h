// The test kit's list of its test programs (qstestrun.json beside the
// runner), as the build writes it from the programs it registers with
// ctest: each program's name, where it lies, its shards, its time limit and
// whether it needs the desktop. Plain C++.
#pragma once

#include <string>
#include <vector>

namespace qstestrun {

struct TestProgram {
    std::string name;        // as ctest names it: notices_test
    std::string path;        // below the kit's folder, with backslashes: bin\notices_test.exe
    int shards = 1;          // GoogleTest shards, each a process of its own
    int timeoutSeconds = 0;  // the limit of each shard
    bool desktop = false;    // needs the display and the foreground to itself
};

struct Manifest {
    std::string version;    // the product's: 5.5.0
    std::string profile;    // "extended" or "standard"
    std::string directory;  // where the programs run, below the kit's folder: bin
    std::vector<TestProgram> programs;
};

// Reads the manifest's JSON text; false with *error saying what is wrong.
bool ReadManifest(const std::string& text, Manifest* manifest, std::string* error);

}  // namespace qstestrun
