// The recording test build of the relay.
//
// Built from the same sources as the relay with QSRELAY_RECORDING defined,
// as bin/recording/<relay name>.dll next to a copy of the monitor, it
// behaves exactly like the relay and, for tests that watch the monitor from
// outside, also reads three environment variables at each call:
//
//   QSRELAY_LOG=<Windows path>  each of the five server calls appends one
//       line to that file, written through at once, beginning with a
//       monotonic timestamp in microseconds:
//         <t> RtouInitServerW name=<UTF-8 name, exactly as received> ret=<hex>
//         <t> RtouSetWindowCallback server=<hex> hwnd=<hex> msg=<decimal> ret=<int>
//         <t> RtouResponseMessage server=<hex> msg=<hex> size=<n> cmd=<nCommand> nResult=<n>
//         <t> RtouCloseMessage server=<hex> msg=<hex>
//         <t> RtouCloseServer server=<hex> window_alive=<0|1>
//       and every notification posted to the window adds, just before the
//       post (so that it comes before anything the window does with it),
//         <t> post msg=<hex> cmd=<nCommand>
//       followed by "<t> post failed msg=<hex>" if the post failed (the
//       window is gone): that request is dropped and its client disconnected.
//       Handles are lowercase hexadecimal without a prefix (null is 0);
//       cmd and nResult are "?" when the message is unknown or the
//       response too short to hold them. window_alive tells whether the
//       registered window still existed when the server was closed.
//   QSRELAY_CALLBACK_RESULT=<int>  RtouSetWindowCallback returns that value,
//       and registers the window only when it is 1.
//   QSRELAY_INIT_NULL=1  RtouInitServerW returns NULL without opening
//       anything.
#include "relay/recorder.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <string>

#include "base/handle.h"

namespace relay {

namespace {

unsigned long long MonotonicMicroseconds()
{
    LARGE_INTEGER frequency;
    LARGE_INTEGER counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    const unsigned long long f = static_cast<unsigned long long>(frequency.QuadPart);
    const unsigned long long c = static_cast<unsigned long long>(counter.QuadPart);
    return c / f * 1000000ULL + c % f * 1000000ULL / f;
}

bool ReadVariable(const wchar_t* name, std::wstring* value)
{
    wchar_t buffer[1024];
    const DWORD n = GetEnvironmentVariableW(name, buffer, ARRAYSIZE(buffer));
    if (n == 0 || n >= ARRAYSIZE(buffer))
        return false;
    value->assign(buffer, n);
    return true;
}

std::string Format(const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0)
        return std::string();
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, args);
    text.resize(static_cast<size_t>(n));
    return text;
}

}  // namespace

void RecordLine(const char* format, ...)
{
    std::wstring path;
    if (!ReadVariable(L"QSRELAY_LOG", &path) || path.empty())
        return;
    va_list args;
    va_start(args, format);
    const std::string text = Format(format, args);
    va_end(args);
    // Appends are not atomic on every platform (Wine lets two appends at
    // once overwrite each other), so writers take turns, across threads and
    // processes; the time is read in turn as well, so that the lines stay
    // in the order of their times. A writer that died holding the turn
    // leaves it abandoned, which hands it on.
    static const CHandle s_turn(CreateMutexW(nullptr, FALSE, L"qsrelay-recording-log"));
    const DWORD wait = s_turn.IsValid() ? WaitForSingleObject(s_turn.Get(), 10000) : WAIT_FAILED;
    const bool ownsTurn = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
    const std::string line = std::to_string(MonotonicMicroseconds()) + " " + text + "\n";
    // Opened for appending at each line, so that the lines are there at once.
    {
        CHandle file(CreateFileW(path.c_str(), FILE_APPEND_DATA,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.IsValid()) {
            DWORD written = 0;
            WriteFile(file.Get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        }
    }
    if (ownsTurn)
        ReleaseMutex(s_turn.Get());
}

std::string RecordText(const wchar_t* text)
{
    if (!text || !*text)
        return std::string();
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1)
        return std::string();
    std::string utf8(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &utf8[0], n, nullptr, nullptr);
    utf8.resize(static_cast<size_t>(n) - 1);
    return utf8;
}

bool RecordingInitNull()
{
    std::wstring value;
    return ReadVariable(L"QSRELAY_INIT_NULL", &value) && value == L"1";
}

bool RecordingCallbackResult(int* result)
{
    std::wstring value;
    if (!ReadVariable(L"QSRELAY_CALLBACK_RESULT", &value))
        return false;
    wchar_t* end = nullptr;
    const long parsed = std::wcstol(value.c_str(), &end, 10);
    if (end == value.c_str() || *end != L'\0')
        return false;
    *result = static_cast<int>(parsed);
    return true;
}

}  // namespace relay
