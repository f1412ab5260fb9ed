// The lines of a trace file, as qssend reads them: split at their line ends,
// a carriage return before the line feed dropped, empty lines left out. The
// file is read piece by piece, so a trace of any size takes the same memory;
// a line longer than kLongestTraceLine is passed over whole without being
// held. The last line may have been torn while it was written. Plain C++.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace qssend {

// Far beyond any line the monitor writes (a request and its answer with
// every string field full of escapes come to about 16 KiB).
constexpr size_t kLongestTraceLine = 1u << 20;

struct TraceLine {
    size_t number = 0;     // from 1, counting the empty lines too
    std::string text;      // empty when tooLong
    bool tooLong = false;  // longer than kLongestTraceLine
};

class CTraceLineReader {
public:
    // Fills up to size bytes of buffer and sets *read (0 at the end); false
    // when the file cannot be read on.
    using Source = std::function<bool(char* buffer, size_t size, size_t* read)>;

    explicit CTraceLineReader(Source source, size_t chunk = 65536);

    // The next line that is not empty; false at the end of the file, or
    // when the source failed (Failed()).
    bool Next(TraceLine* line);

    bool Failed() const { return m_failed; }

private:
    bool Fill();

    Source m_source;
    std::vector<char> m_buffer;
    size_t m_at = 0;
    size_t m_end = 0;
    size_t m_number = 0;
    bool m_ended = false;
    bool m_failed = false;
};

}  // namespace qssend
