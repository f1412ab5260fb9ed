// Streams of requests that the monitor answers at once, each with the exact
// response it must give, for the load tests: the soak, and the sender
// processes that run side by side. Step i of a stream is the same request
// every time, so a lost, repeated or misplaced answer shows as a response
// that does not fit its step.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "protocol/lmproto.h"

namespace qshard {

enum class MixKind {
    // Queries, no-ops, messages to a printing dialog that is not there and
    // unknown codes: nothing any other sender does changes their answers.
    Stateless,
    // The same, with the feed, cleaning and printing notices opened and
    // closed again in every cycle (and the braille and instant-printing
    // notices, whose templates are not carried). At most one stream of this
    // kind may run against one monitor at a time.
    WithNotices,
};

// What the response of a step must hold besides nResult.
enum class ExpectedBody {
    Zero,      // nothing: every byte after nResult is zero
    Identity,  // the computer and session user name (command 4)
    Status,    // nStatus, every other byte zero
};

struct MixStep {
    LMREQUEST request;
    int32_t nResult = 0;
    ExpectedBody body = ExpectedBody::Zero;
    int32_t nStatus = 0;
    bool opensNotice = false;  // the monitor shows a window for it
};

// Steps of one cycle of a stream; a stream repeats its cycle.
size_t MixCycleLength(MixKind kind);

// Step `index` of the stream of sender `sender`.
MixStep MakeMixStep(MixKind kind, uint32_t sender, uint64_t index);

// The names an identity answer must carry.
struct IdentityNames {
    std::wstring computer;
    std::wstring user;
};
IdentityNames ExpectedIdentity();

// Empty when the response is the one the step must get; otherwise what is
// wrong with it.
std::string CheckMixAnswer(const MixStep& step, const LMRESPONSE& response, DWORD size, const IdentityNames& names);

}  // namespace qshard
