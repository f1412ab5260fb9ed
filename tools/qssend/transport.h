// One request through the relay's sender side, within a deadline.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/lmproto.h"

namespace qssend {

// The deadline timeoutMs from now; INFINITE gives none.
ULONGLONG DeadlineAfter(DWORD timeoutMs);

// The milliseconds left until deadline (0 when it has passed).
DWORD Remaining(ULONGLONG deadline);

// One request through a fresh client: RTOU_OK with the response, or the
// code of the step that failed.
int SendOnce(const std::wstring& server, const std::vector<uint8_t>& frame, ULONGLONG deadline, LMRESPONSE* response,
             DWORD* responseSize);

// A failure code of the sender API in words.
const wchar_t* DescribeSendFailure(int result);

// qssend's exit code for it: kExitUsage for a server name that cannot be
// served (a bad argument), kExitNoAnswer for any other.
int SendFailureExitCode(int result);

}  // namespace qssend
