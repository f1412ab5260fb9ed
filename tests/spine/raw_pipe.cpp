/*
 * Opens the relay's pipe as an overlapped client, so that each read and write can be given a time
 * limit. Write and Transact both start an operation and leave the waiting to Finish; Transact
 * sends through Write before it reads. Check Connected first, since the constructor gives up
 * silently at its deadline.
 */
#include "spine/raw_pipe.h"

namespace spine {

namespace {

// Closes an event handle on scope exit.
struct Event {
    HANDLE h = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ~Event()
    {
        if (h)
            CloseHandle(h);
    }
};

// One overlapped operation, waited for with a time limit; cancelled on
// time-out.
bool Finish(HANDLE pipe, OVERLAPPED& ov, BOOL started, DWORD timeoutMs, DWORD* transferred)
{
    // An operation that completed at once also signals its event, so both outcomes take the same
    // path below.
    if (!started && GetLastError() != ERROR_IO_PENDING)
        return false;
    if (WaitForSingleObject(ov.hEvent, timeoutMs) != WAIT_OBJECT_0) {
        CancelIo(pipe);
        // The OVERLAPPED and the buffer belong to the caller's frame, so the cancelled operation
        // must have ended before this returns.
        GetOverlappedResult(pipe, &ov, transferred, TRUE);
        return false;
    }
    return GetOverlappedResult(pipe, &ov, transferred, FALSE) != FALSE;
}

}  // namespace

RawPipe::RawPipe(const std::wstring& server, DWORD timeoutMs)
{
    const std::wstring name = L"\\\\.\\pipe\\qsrelay\\" + server;
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        pipe_ = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OVERLAPPED, nullptr);
        if (pipe_ != INVALID_HANDLE_VALUE || GetTickCount64() >= deadline)
            break;
        // A busy pipe exists but has no free instance; otherwise the server may not have created
        // it yet.
        if (GetLastError() == ERROR_PIPE_BUSY)
            WaitNamedPipeW(name.c_str(), 100);
        else
            Sleep(20);
    }
    if (pipe_ != INVALID_HANDLE_VALUE) {
        // A client handle starts in byte mode. Message mode makes one read return one whole
        // message.
        DWORD mode = PIPE_READMODE_MESSAGE;
        SetNamedPipeHandleState(pipe_, &mode, nullptr, nullptr);
    }
}

RawPipe::~RawPipe()
{
    if (pipe_ != INVALID_HANDLE_VALUE)
        CloseHandle(pipe_);
}

bool RawPipe::Write(const void* data, size_t size)
{
    Event event;
    OVERLAPPED ov{};
    ov.hEvent = event.h;
    DWORD written = 0;
    BOOL ok = WriteFile(pipe_, data, static_cast<DWORD>(size), nullptr, &ov);
    return Finish(pipe_, ov, ok, 5000, &written) && written == size;
}

bool RawPipe::Transact(const std::vector<uint8_t>& frame, std::vector<uint8_t>* response, DWORD timeoutMs)
{
    if (!Write(frame.data(), frame.size()))
        return false;
    // A message longer than 8192 bytes makes the read fail, and Transact returns false.
    std::vector<uint8_t> buffer(8192);
    Event event;
    OVERLAPPED ov{};
    ov.hEvent = event.h;
    DWORD got = 0;
    BOOL ok = ReadFile(pipe_, buffer.data(), static_cast<DWORD>(buffer.size()), nullptr, &ov);
    if (!Finish(pipe_, ov, ok, timeoutMs, &got))
        return false;
    response->assign(buffer.begin(), buffer.begin() + got);
    return true;
}

}  // namespace spine
