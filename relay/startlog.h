// When a starting program's server became ready, for the bench's start-up
// breakdown. Off unless the environment names a file in QSRELAY_START when
// the server is opened: then each mark below keeps the first time it was
// reached, and the file is written when the server is closed, one line of
// microseconds of the performance counter (0 for a mark never reached):
//   <DLL loaded> <server opening> <server made> <window set> <first frame read> <first answer written>
// The DLL's load is taken for every process that loads it. The relay stamps
// the rest under the server's lock, or before its I/O thread starts; the
// bench's window floor keeps the same marks with it, each stamped by one
// thread. Off, each mark costs one test of a flag.
#pragma once

#include <cstdint>
#include <string>

namespace relay {

enum class StartMark : uint32_t { Loaded, Opening, Made, WindowSet, FirstRead, FirstWritten, Count };

class CStartLog {
public:
    // Reads the environment and, when on, keeps the DLL's load.
    void Open();
    // Writes the file, when on.
    void Save() const;

    void Stamp(StartMark mark)
    {
        if (m_on && m_us[static_cast<uint32_t>(mark)] == 0)
            StampNow(mark);
    }

private:
    void StampNow(StartMark mark);

    bool m_on = false;
    std::wstring m_path;
    int64_t m_us[static_cast<uint32_t>(StartMark::Count)] = {};
};

}  // namespace relay
