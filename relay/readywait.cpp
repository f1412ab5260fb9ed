#include "relay/readywait.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "base/handle.h"
#include "protocol/lmproto.h"
#include "relay/deadline.h"
#include "relay/pipename.h"
#include "relay/qsrelay.h"
#include "relay/relayclient.h"

namespace relay {

namespace {

bool IsSignalled(HANDLE watched)
{
    return watched && WaitForSingleObject(watched, 0) == WAIT_OBJECT_0;
}

// The pause before the pipe is looked for again: ended early when the
// watched handle is signalled.
void PauseBeforeLooking(HANDLE watched, DWORD remaining)
{
    const DWORD pause = std::min(remaining, kPipeLookMs);
    if (watched)
        WaitForSingleObject(watched, pause);
    else
        Sleep(pause);
}

}  // namespace

bool FindServer(const wchar_t* name, DWORD* processId)
{
    *processId = 0;
    const std::wstring path = PipePathOf(name);
    if (path.empty())
        return false;
    const CHandle pipe(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                   SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr));
    if (!pipe) {
        const DWORD error = GetLastError();
        return error == ERROR_PIPE_BUSY || error == ERROR_ACCESS_DENIED;
    }
    ULONG server = 0;
    if (GetNamedPipeServerProcessId(pipe.Get(), &server))
        *processId = server;
    return true;
}

Readiness WaitUntilServing(const wchar_t* name, ULONGLONG deadline, DWORD expectedProcessId, HANDLE watched,
                           DWORD* processId)
{
    *processId = 0;
    if (PipePathOf(name).empty())
        return Readiness::BadName;
    LMREQUEST nop;
    std::memset(&nop, 0, sizeof nop);
    nop.nCommand = LMCMD_NOP;
    for (;;) {
        if (IsSignalled(watched))
            return Readiness::Watched;
        // A server that is not there yet, is busy, refuses us or is going
        // away (one ending while the next starts) is looked for again.
        std::unique_ptr<CRelayClient> client;
        if (CRelayClient::Open(name, std::min(Remaining(deadline), kPipeLookMs), &client) == RTOU_OK) {
            const DWORD server = client->ServerProcessId();
            if (expectedProcessId && server && server != expectedProcessId) {
                *processId = server;
                return Readiness::OtherServer;
            }
            LMRESPONSE response;
            DWORD size = 0;
            if ((!expectedProcessId || server == expectedProcessId) &&
                client->Send(&nop, sizeof nop, &response, sizeof response, &size, Remaining(deadline)) == RTOU_OK &&
                size == LM_RESPONSE_SIZE) {
                *processId = server;
                return Readiness::Serving;
            }
        }
        const DWORD remaining = Remaining(deadline);
        if (remaining == 0)
            return Readiness::TimedOut;
        PauseBeforeLooking(watched, remaining);
    }
}

}  // namespace relay
