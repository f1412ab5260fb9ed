#include "relay/resulttext.h"

#include "base/handle.h"
#include "relay/qsrelay.h"

namespace relay {

namespace {

// What a result's detail is.
enum class Detail { None, SystemCode, ExitCode, ProcessId };

struct ResultInfo {
    int result;
    const wchar_t* text;
    Detail detail;
};

// Every result, once, in the order of the codes.
const ResultInfo kResults[] = {
    {RTOU_OK, L"done", Detail::None},
    {RTOU_E_ARGS, L"bad arguments: a pointer or path missing, or a server name that cannot be served "
                  L"(empty or too long)", Detail::None},
    {RTOU_E_NOSERVER, L"no server of that name can be reached", Detail::None},
    {RTOU_E_TIMEOUT, L"the time limit passed without an answer", Detail::None},
    {RTOU_E_DISCONNECTED, L"the server closed the connection without an answer", Detail::None},
    {RTOU_E_IO, L"the transport failed", Detail::None},
    {RTOU_E_BROKEN, L"the connection is broken", Detail::None},
    {RTOU_E_NOSESSION, L"no such session (none is attached to the console, or no session has that id)",
     Detail::SystemCode},
    {RTOU_E_NOUSER, L"nobody is logged on in that session", Detail::SystemCode},
    {RTOU_E_DENIED, L"not permitted: starting a program as a session's user takes a caller of LocalSystem "
                    L"(a service)", Detail::SystemCode},
    {RTOU_E_CANNOTSTART, L"the program could not be started", Detail::SystemCode},
    {RTOU_E_ENDED, L"the monitor ended before it served", Detail::ExitCode},
    {RTOU_E_TAKEN, L"the name is already served by another process", Detail::ProcessId},
};

// The system's message for code after "error N: ", without its trailing
// stop and line end, and with "the program" where a message has a file name
// in its place ("%1 is not a valid Win32 application").
std::wstring SystemMessage(DWORD code)
{
    wchar_t* raw = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&raw), 0, nullptr);
    const CLocalMemory<wchar_t*> owned(raw);
    std::wstring message = L"error " + std::to_wstring(code);
    if (length && owned) {
        std::wstring text(owned.Get(), length);
        text.erase(text.find_last_not_of(L" .\r\n") + 1);
        for (size_t at; (at = text.find(L"%1")) != std::wstring::npos;)
            text.replace(at, 2, L"the program");
        if (!text.empty())
            message += L": " + text;
    }
    return message;
}

std::wstring DetailText(Detail kind, DWORD detail)
{
    switch (kind) {
    case Detail::SystemCode:
        return detail ? L" (" + SystemMessage(detail) + L")" : std::wstring();
    case Detail::ExitCode:
        return L" (exit code " + std::to_wstring(detail) + L")";
    case Detail::ProcessId:
        return detail ? L" (pid " + std::to_wstring(detail) + L")" : L" (whose id this caller cannot read)";
    case Detail::None:
        break;
    }
    return std::wstring();
}

}  // namespace

std::wstring ResultText(int result, DWORD detail)
{
    for (const ResultInfo& info : kResults)
        if (info.result == result)
            return info.text + DetailText(info.detail, detail);
    return L"unknown result " + std::to_wstring(result);
}

}  // namespace relay
