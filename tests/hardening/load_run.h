// One sender's run of a request stream over one connection: every step sent
// in order, its answer checked, the time of each round trip kept. Used in
// the test process and by the sender processes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hardening/request_mix.h"

namespace qshard {

struct LoadResult {
    uint64_t sent = 0;
    uint64_t answeredRight = 0;
    uint64_t answeredWrong = 0;
    uint64_t lost = 0;        // no response came: the transport failed
    uint64_t reconnects = 0;
    uint64_t elapsedUs = 0;
    std::vector<uint32_t> roundTripUs;  // one per answered step
    std::string firstProblem;           // empty when none

    bool AllRight() const { return sent > 0 && answeredRight == sent; }
    // Adds the counts, times and round trips of a later run.
    void Append(const LoadResult& later);
    // Percentile (0-100) of the round trips, in microseconds.
    uint32_t PercentileUs(double p) const;
    // The key=value lines of a report file, and back.
    std::string Serialize() const;
    static bool Parse(const std::string& text, LoadResult* result);
};

struct LoadPlan {
    std::wstring server;
    MixKind kind = MixKind::Stateless;
    uint32_t sender = 0;
    uint64_t firstStep = 0;
    uint64_t steps = 0;
    DWORD timeoutMs = 30000;  // per request
};

// Sends the plan's steps; a step whose response does not come is counted
// lost and the connection is opened again for the next one.
LoadResult RunLoad(const LoadPlan& plan);

}  // namespace qshard
