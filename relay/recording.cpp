// The recording test build of the relay.
//
// Built from the same sources as the relay with QSRELAY_RECORDING defined,
// as bin/recording/<relay name>.dll next to a copy of the monitor, it
// behaves exactly like the relay and, for tests that watch the monitor from
// outside, also reads the environment variables below:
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
//         <t> post msg=<hex> cmd=<nCommand> at=<hex address of the LMNOTIFY>
//       followed by "<t> post failed msg=<hex>" if the post failed (the
//       window is gone): that request is dropped and its client disconnected.
//       A request whose client went before the window took it up adds
//         <t> retired msg=<hex>
//       once the relay has decided to serve it to no one (it is then neither
//       answered nor closed), and a connection dropped to make room for
//       others (every pipe instance taken, none listening) adds
//         <t> dropped idle client spoke=<0|1>
//       Handles are lowercase hexadecimal without a prefix (null is 0);
//       cmd and nResult are "?" when the message is unknown or the
//       response too short to hold them. window_alive tells whether the
//       registered window still existed when the server was closed.
//   QSRELAY_CALLBACK_RESULT=<int>  RtouSetWindowCallback returns that value,
//       and registers the window only when it is 1.
//   QSRELAY_INIT_NULL=1  RtouInitServerW returns NULL without opening
//       anything.
//   QSRELAY_CLIENT_SID=<SID as text, S-1-5-...>  the check of each client's
//       identity takes that SID for the client's own, once it has read the
//       client's token, so that a test reaches the rule of who is admitted
//       (relay/admission.h) through the pipe with any identity; read at each
//       check. A value that is no SID is ignored.
//   QSRELAY_IO_ALLOCATIONS_FAIL=<n>  the first n allocations (operator new)
//       that each server's I/O thread makes fail with std::bad_alloc, as if
//       memory had run out; read as the thread starts.
//   QSRELAY_CALL_ALLOCATIONS_FAIL=1  every allocation that RtouResponseMessage
//       or RtouCloseMessage makes inside the server fails the same way;
//       read at each call.
//   Once I/O threads' allocations were made to fail, the RtouCloseServer
//   line ends with io_allocations_failed=<how many so far>. Writing a line
//   never fails.
#include "relay/recorder.h"

#include <windows.h>
#include <sddl.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <new>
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

// How many of a thread's next allocations fail, in a slot of its own; the
// slot is made as the DLL loads, and no allocation fails before that. A
// call's budget has no end; only the failures of the I/O threads' budgets,
// which do, are counted.
DWORD g_budgetSlot = TLS_OUT_OF_INDEXES;
constexpr uintptr_t kEndless = UINTPTR_MAX;
std::atomic<unsigned long> g_ioAllocationsFailed{0};

struct CBudgetSlot {
    CBudgetSlot() { g_budgetSlot = TlsAlloc(); }
    ~CBudgetSlot()
    {
        if (g_budgetSlot != TLS_OUT_OF_INDEXES)
            TlsFree(g_budgetSlot);
        g_budgetSlot = TLS_OUT_OF_INDEXES;
    }
} g_budgetSlotOwner;

// Keeps the thread's last error for its scope.
class CKeepLastError {
public:
    CKeepLastError() : m_error(GetLastError()) {}
    ~CKeepLastError() { SetLastError(m_error); }
    CKeepLastError(const CKeepLastError&) = delete;
    CKeepLastError& operator=(const CKeepLastError&) = delete;

private:
    DWORD m_error;
};

// Both keep the thread's last error: an allocation may come between a
// failed call and the reading of its error.
void* Budget()
{
    if (g_budgetSlot == TLS_OUT_OF_INDEXES)
        return nullptr;
    const CKeepLastError keepError;
    return TlsGetValue(g_budgetSlot);
}

void SetBudget(void* budget)
{
    if (g_budgetSlot == TLS_OUT_OF_INDEXES)
        return;
    const CKeepLastError keepError;
    TlsSetValue(g_budgetSlot, budget);
}

// True, and one fewer left, when the thread's next allocation is to fail.
bool TakeFromBudget()
{
    const auto left = reinterpret_cast<uintptr_t>(Budget());
    if (left == 0)
        return false;
    if (left != kEndless) {
        SetBudget(reinterpret_cast<void*>(left - 1));
        g_ioAllocationsFailed.fetch_add(1);
    }
    return true;
}

// The lines themselves are written whatever the budget.
class CBudgetPause {
public:
    CBudgetPause() : m_saved(Budget()) { SetBudget(nullptr); }
    ~CBudgetPause() { SetBudget(m_saved); }
    CBudgetPause(const CBudgetPause&) = delete;
    CBudgetPause& operator=(const CBudgetPause&) = delete;

private:
    void* m_saved;
};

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
    // A line comes between a call and the reading of its last error.
    const CKeepLastError keepError;
    CBudgetPause pause;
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

bool RecordingClientSid(std::vector<unsigned char>* sid)
{
    std::wstring value;
    PSID converted = nullptr;
    if (!ReadVariable(L"QSRELAY_CLIENT_SID", &value) || !ConvertStringSidToSidW(value.c_str(), &converted))
        return false;
    const CLocalMemory<PSID> owned(converted);
    const auto* bytes = static_cast<const unsigned char*>(owned.Get());
    sid->assign(bytes, bytes + GetLengthSid(owned.Get()));
    return true;
}

void RecordingIoThreadStarts()
{
    std::wstring value;
    if (!ReadVariable(L"QSRELAY_IO_ALLOCATIONS_FAIL", &value))
        return;
    wchar_t* end = nullptr;
    const unsigned long count = std::wcstoul(value.c_str(), &end, 10);
    if (end != value.c_str() && *end == L'\0' && count < kEndless)
        SetBudget(reinterpret_cast<void*>(static_cast<uintptr_t>(count)));
}

CRecordingCallFaults::CRecordingCallFaults() : m_saved(Budget())
{
    std::wstring value;
    if (ReadVariable(L"QSRELAY_CALL_ALLOCATIONS_FAIL", &value) && value == L"1")
        SetBudget(reinterpret_cast<void*>(kEndless));
}

CRecordingCallFaults::~CRecordingCallFaults()
{
    SetBudget(m_saved);
}

unsigned long RecordingIoAllocationsFailed()
{
    return g_ioAllocationsFailed.load();
}

}  // namespace relay

// Every allocation of the recording relay comes here, so that the budgets
// above can make any of them fail.
void* operator new(std::size_t size)
{
    if (relay::TakeFromBudget())
        throw std::bad_alloc();
    for (;;) {
        if (void* p = std::malloc(size ? size : 1))
            return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
