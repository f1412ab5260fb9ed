// Where the time of each request goes inside the relay, for the bench. Off
// unless the environment names a file in QSRELAY_HOPS when the server is
// opened: then the times of the first kCapacity requests are kept in memory
// and written to that file when the server is closed, one request a line,
// in microseconds of the performance counter (the clock every process of
// the machine shares):
//   <frame read> <notification posted> <answer given> <answer written>
// Off, each hop costs one test of a flag.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "relay/timinglog.h"

namespace relay {

enum class Hop : uint32_t { Read, Posted, Answered, Written, Count };

class CHopLog {
public:
    static constexpr uint32_t kNone = UINT32_MAX;
    static constexpr uint32_t kCapacity = 200000;

    // Reads the environment; nothing else is done when it is not set.
    void Open();
    // Writes the file, when on.
    void Save() const;

    // A new request's record, or kNone when off or full.
    uint32_t Begin()
    {
        if (!m_on || m_records.size() >= kCapacity)
            return kNone;
        m_records.push_back({});
        Stamp(static_cast<uint32_t>(m_records.size() - 1), Hop::Read);
        return static_cast<uint32_t>(m_records.size() - 1);
    }
    void Stamp(uint32_t record, Hop hop)
    {
        if (record != kNone && record < m_records.size())
            m_records[record].us[static_cast<uint32_t>(hop)] = MicrosecondsNow();
    }

private:
    struct Record {
        int64_t us[static_cast<uint32_t>(Hop::Count)] = {};
    };
    bool m_on = false;
    std::wstring m_path;
    std::vector<Record> m_records;
};

}  // namespace relay
