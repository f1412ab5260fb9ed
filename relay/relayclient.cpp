#include "relay/relayclient.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "relay/deadline.h"
#include "relay/pipename.h"
#include "relay/qsrelay.h"

namespace relay {

namespace {

bool IsDisconnection(DWORD error)
{
    return error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED || error == ERROR_NO_DATA;
}

}  // namespace

int CRelayClient::Open(const wchar_t* name, DWORD timeoutMs, std::unique_ptr<CRelayClient>* client)
{
    if (!name || !client)
        return RTOU_E_ARGS;
    // Emptied before the steps that can fail, so that a later error leaves the caller with null.
    client->reset();
    const std::wstring path = PipePathOf(name);
    if (path.empty())
        return RTOU_E_ARGS;
    const ULONGLONG deadline = DeadlineAfter(timeoutMs);

    std::unique_ptr<CRelayClient> opened(new CRelayClient);
    for (;;) {
        // Identification level: the server may learn who we are, not act as us.
        HANDLE pipe = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
        if (pipe != INVALID_HANDLE_VALUE) {
            opened->m_pipe.Reset(pipe);
            break;
        }
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_ACCESS_DENIED)
            return RTOU_E_NOSERVER;
        if (error != ERROR_PIPE_BUSY)
            return RTOU_E_IO;
        // Every instance is taken: wait for one to be free, a slice at a time.
        const DWORD remaining = Remaining(deadline);
        // Zero must not reach WaitNamedPipeW, which takes it as the pipe's default wait.
        if (remaining == 0)
            return RTOU_E_TIMEOUT;
        // A free instance is not reserved for this caller, so success only leads back to
        // CreateFileW. With 600 ms left, the slices are at most 250, 250 and about 100.
        if (!WaitNamedPipeW(path.c_str(), std::min<DWORD>(remaining, 250))) {
            const DWORD waitError = GetLastError();
            if (waitError == ERROR_FILE_NOT_FOUND)
                return RTOU_E_NOSERVER;
            if (waitError != ERROR_SEM_TIMEOUT)
                Sleep(1);
        }
    }

    DWORD mode = PIPE_READMODE_MESSAGE;
    if (!SetNamedPipeHandleState(opened->m_pipe.Get(), &mode, nullptr, nullptr))
        return RTOU_E_IO;
    // Manual-reset, because Finish waits on it and GetOverlappedResult may wait on it again.
    opened->m_event.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!opened->m_event.IsValid())
        return RTOU_E_IO;
    *client = std::move(opened);
    return RTOU_OK;
}

DWORD CRelayClient::ServerProcessId() const
{
    ULONG processId = 0;
    return m_pipe && GetNamedPipeServerProcessId(m_pipe.Get(), &processId) ? processId : 0;
}

int CRelayClient::Send(const void* request, DWORD requestSize, void* response, DWORD responseCapacity,
                       DWORD* responseSize, DWORD timeoutMs)
{
    if ((!request && requestSize) || !response)
        return RTOU_E_ARGS;
    if (responseSize)
        *responseSize = 0;
    if (m_state == State::Broken)
        return RTOU_E_BROKEN;
    if (m_state == State::Disconnected)
        return RTOU_E_DISCONNECTED;
    const ULONGLONG deadline = DeadlineAfter(timeoutMs);

    // The frame goes as it is, whatever its length: the server decides.
    static const uint8_t kNothing = 0;
    OVERLAPPED ov = {};
    ov.hEvent = m_event.Get();
    ResetEvent(m_event.Get());
    DWORD bytes = 0;
    DWORD error = 0;
    BOOL issued = WriteFile(m_pipe.Get(), request ? request : &kNothing, requestSize, nullptr, &ov);
    IoResult result = Finish(ov, issued, deadline, &bytes, &error);
    if (result != IoResult::Done)
        return Fail(result, error);

    ov = OVERLAPPED{};
    ov.hEvent = m_event.Get();
    ResetEvent(m_event.Get());
    issued = ReadFile(m_pipe.Get(), m_buffer, sizeof m_buffer, nullptr, &ov);
    result = Finish(ov, issued, deadline, &bytes, &error);
    if (result != IoResult::Done)
        return Fail(result, error);

    if (responseSize)
        *responseSize = bytes;
    if (bytes > responseCapacity)
        return RTOU_E_IO;  // the answer was taken whole but does not fit
    if (bytes)
        std::memcpy(response, m_buffer, bytes);
    return RTOU_OK;
}

CRelayClient::IoResult CRelayClient::Finish(OVERLAPPED& ov, BOOL issued, ULONGLONG deadline, DWORD* bytes,
                                            DWORD* error)
{
    if (!issued) {
        const DWORD e = GetLastError();
        // ERROR_MORE_DATA passes here, and GetOverlappedResult then reports it as the failure.
        if (e != ERROR_IO_PENDING && e != ERROR_MORE_DATA) {
            *error = e;
            return IoResult::Failed;
        }
    }
    if (WaitForSingleObject(ov.hEvent, Remaining(deadline)) != WAIT_OBJECT_0)
        CancelIoEx(m_pipe.Get(), &ov);
    // Waits for the operation to end, cancelled or not; an answer that beat
    // the cancellation counts.
    if (GetOverlappedResult(m_pipe.Get(), &ov, bytes, TRUE))
        return IoResult::Done;
    *error = GetLastError();
    return *error == ERROR_OPERATION_ABORTED ? IoResult::TimedOut : IoResult::Failed;
}

int CRelayClient::Fail(IoResult result, DWORD error)
{
    if (IsDisconnection(error) && result == IoResult::Failed) {
        m_state = State::Disconnected;
        return RTOU_E_DISCONNECTED;
    }
    // Given up on, or in a state unknown now (a longer answer, say): the
    // connection ends at once, so that the server learns of it and serves
    // nothing more for this request.
    m_state = State::Broken;
    m_pipe.Close();
    return result == IoResult::TimedOut ? RTOU_E_TIMEOUT : RTOU_E_IO;
}

}  // namespace relay
