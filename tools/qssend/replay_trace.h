// qssend --replay: the requests of the monitor's trace as the replay sends
// them again, with the answers recorded for them. Plain C++.
#pragma once

#include <cstdint>
#include <string>

#include "protocol/lmproto.h"
#include "support/json_reader.h"

namespace qssend {

// One request of the trace.
struct TracedRequest {
    std::string time;          // when serving it began, as the trace wrote it
    int64_t startMs = 0;       // the same, in milliseconds since 1970
    int64_t microseconds = 0;  // how long serving it took
    LMREQUEST request;         // the fields recorded; every other byte zero
    JsonValue response;        // the answer recorded: nResult and its layout's fields
};

// Reads one trace line. False, with the reason in *why, for a line the
// replay does not know: with zero bytes (UTF-16 text), torn or not JSON; without the time, the command
// code, the request, the answer's nResult or the duration; a request whose
// fields are not exactly those of the command's layout (the command table's;
// none for an unknown code) or do not fit them; an answer with a member that
// is not a record field (a name of letters and digits) with an integer or a
// string. Other members of the line are passed over.
bool ReadTracedRequest(const std::string& line, TracedRequest* traced, std::string* why);

// "YYYY-MM-DDTHH:MM:SS.mmmZ" (UTC) in milliseconds since 1970; false for any
// other form.
bool ParseTraceTime(const std::string& text, int64_t* milliseconds);

// How long the print path waited after the answer to previous before it
// sent next, in milliseconds: 0 when the times show no wait.
int64_t RecordedGapMs(const TracedRequest& previous, const TracedRequest& next);

}  // namespace qssend
