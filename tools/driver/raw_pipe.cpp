#include "tools/driver/raw_pipe.h"

#include "protocol/lmframe.h"

namespace qsui {

RawPipe::RawPipe(const std::wstring& server, DWORD timeoutMs)
    : m_event(::CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
    if (!m_event)
        return;
    const std::wstring name = L"\\\\.\\pipe\\qsrelay\\" + server;
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    for (;;) {
        HANDLE pipe = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OVERLAPPED, nullptr);
        if (pipe != INVALID_HANDLE_VALUE) {
            m_pipe.Reset(pipe);
            break;
        }
        if (::GetTickCount64() >= deadline)
            return;
        if (::GetLastError() == ERROR_PIPE_BUSY)
            ::WaitNamedPipeW(name.c_str(), 100);
        else
            ::Sleep(20);
    }
    DWORD mode = PIPE_READMODE_MESSAGE;
    if (!::SetNamedPipeHandleState(m_pipe.Get(), &mode, nullptr, nullptr))
        m_pipe.Reset();
}

bool RawPipe::Finish(OVERLAPPED& ov, BOOL started, DWORD timeoutMs, DWORD* transferred)
{
    if (!started && ::GetLastError() != ERROR_IO_PENDING)
        return false;
    if (::WaitForSingleObject(ov.hEvent, timeoutMs) != WAIT_OBJECT_0) {
        ::CancelIo(m_pipe.Get());
        ::GetOverlappedResult(m_pipe.Get(), &ov, transferred, TRUE);
        return false;
    }
    return ::GetOverlappedResult(m_pipe.Get(), &ov, transferred, FALSE) != FALSE;
}

bool RawPipe::Write(const void* data, size_t size, DWORD timeoutMs)
{
    if (!m_pipe || !::ResetEvent(m_event.Get()))
        return false;
    OVERLAPPED ov{};
    ov.hEvent = m_event.Get();
    DWORD written = 0;
    const BOOL ok = ::WriteFile(m_pipe.Get(), data, static_cast<DWORD>(size), nullptr, &ov);
    return Finish(ov, ok, timeoutMs, &written) && written == size;
}

bool RawPipe::Read(std::vector<uint8_t>* message, DWORD timeoutMs)
{
    if (!m_pipe || !::ResetEvent(m_event.Get()))
        return false;
    std::vector<uint8_t> buffer(2 * LM_FRAME_MAX);
    OVERLAPPED ov{};
    ov.hEvent = m_event.Get();
    DWORD got = 0;
    const BOOL ok = ::ReadFile(m_pipe.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), nullptr, &ov);
    if (!Finish(ov, ok, timeoutMs, &got))
        return false;
    buffer.resize(got);
    message->swap(buffer);
    return true;
}

bool RawPipe::Transact(const std::vector<uint8_t>& frame, std::vector<uint8_t>* response, DWORD timeoutMs)
{
    return Write(frame) && Read(response, timeoutMs);
}

}  // namespace qsui
