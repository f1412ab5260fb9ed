// The files qssend reads: a raw frame, the trace files. Each is opened with
// every share mode, so that a writer (the monitor appending to its trace)
// may keep it open, and a file that cannot be read is told with the
// system's reason.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/handle.h"

namespace qssend {

class CInputFile {
public:
    // False with the reason: "is a folder", "not found", "access denied" or
    // the system's message.
    bool Open(const std::wstring& path, std::wstring* reason);

    // Reads up to size bytes into buffer; *read is 0 at the end. False with
    // the reason when reading fails.
    bool Read(char* buffer, size_t size, size_t* read, std::wstring* reason);

    // The size of the file when it was opened.
    uint64_t Size() const { return m_size; }

private:
    CHandle m_file;
    uint64_t m_size = 0;
};

// The whole file, refused when it is larger than limit ("too large: N
// bytes, the limit is M"). False with the reason.
bool ReadSmallFile(const std::wstring& path, uint64_t limit, std::string* bytes, std::wstring* reason);

}  // namespace qssend
