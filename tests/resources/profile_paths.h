// Where the programs of the two build profiles are, as this test program
// sees them: its own build's qsmon.exe beside it, and the other profile's
// in a folder named after that profile beside it (the test kit) or in that
// profile's build tree beside this one's (build/<profile>/bin).
#pragma once

#include <string>

struct ProfileBuild {
    const char* label;         // for test names and messages
    std::wstring program;      // path of qsmon.exe
    std::wstring manifestArch; // processorArchitecture of its manifest
    bool isThisBuild;
};

std::wstring ThisProgramDirectory();
ProfileBuild ThisProfile();
ProfileBuild OtherProfile();
bool FileExists(const std::wstring& path);
