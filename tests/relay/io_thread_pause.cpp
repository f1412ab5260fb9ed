#include "io_thread_pause.h"

#include <tlhelp32.h>

#include <chrono>
#include <future>
#include <thread>

#include "tools/driver/text.h"
#include "tools/driver/wait.h"

namespace relaytest {

namespace {

// NtQueryInformationThread's class for the address a thread started at.
const ULONG kThreadStartAddress = 9;
typedef LONG(WINAPI* QueryThreadFn)(HANDLE, ULONG, PVOID, ULONG, PULONG);

// Null when the function is not found or reports a status other than 0. LiesIn then says no, as
// null is below any module's base.
const void* StartAddressOf(HANDLE thread)
{
    static const auto query = reinterpret_cast<QueryThreadFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationThread")));
    void* start = nullptr;
    if (!query || query(thread, kThreadStartAddress, &start, sizeof start, nullptr) != 0)
        return nullptr;
    return start;
}

// A module handle is the address its image is loaded at, so the headers there give its size. The
// end is exclusive: with base 0x10000000 and size 0x5000, 0x10004FFF is inside and 0x10005000 is
// not. The module must not be null.
bool LiesIn(HMODULE module, const void* address)
{
    const auto* base = reinterpret_cast<const BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const auto* at = static_cast<const BYTE*>(address);
    return at >= base && at < base + nt->OptionalHeader.SizeOfImage;
}

// Runs probe on a thread of its own; true when it ended within timeoutMs.
// When it did not, letGo runs (it lets the held thread go, so that the probe
// can end); the probe's thread is waited for in any case.
bool ProbeEnds(const std::function<void()>& probe, DWORD timeoutMs, const std::function<void()>& letGo)
{
    std::promise<void> done;
    std::future<void> ended = done.get_future();
    std::thread prober([&] {
        probe();
        done.set_value();
    });
    const bool inTime = ended.wait_for(std::chrono::milliseconds(timeoutMs)) == std::future_status::ready;
    // The probe is probably waiting for something the held thread owns. Unless that thread runs
    // again, the join below would not return.
    if (!inTime)
        letGo();
    // The prober uses this function's locals by reference, so it must have ended before the
    // return.
    prober.join();
    return inTime;
}

}  // namespace

HMODULE ModuleOf(const void* function)
{
    HMODULE module = nullptr;
    // With these flags the second argument is an address inside the module, not a name, and the
    // reference count stays as it is, so the caller has nothing to free.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       static_cast<LPCWSTR>(function), &module);
    return module;
}

std::set<DWORD> ThreadsStartedIn(HMODULE module)
{
    std::set<DWORD> ids;
    CHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (!module || !snapshot)
        return ids;
    THREADENTRY32 entry{};
    // Thread32First fails unless the size is filled in.
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot.Get(), &entry); more; more = Thread32Next(snapshot.Get(), &entry)) {
        // A thread snapshot covers the whole system, whatever process id is passed, hence this
        // filter.
        if (entry.th32OwnerProcessID != GetCurrentProcessId())
            continue;
        CHandle thread(OpenThread(THREAD_QUERY_INFORMATION, FALSE, entry.th32ThreadID));
        // A thread that ended after the snapshot cannot be opened and is left out.
        if (thread && LiesIn(module, StartAddressOf(thread.Get())))
            ids.insert(entry.th32ThreadID);
    }
    return ids;
}

DWORD NewThread(const std::set<DWORD>& before, const std::set<DWORD>& after)
{
    DWORD found = 0;
    for (DWORD id : after) {
        if (before.count(id))
            continue;
        // A second new id makes the choice ambiguous. With {10, 20} before, {10, 20, 30} gives 30,
        // but {10, 20, 30, 40} gives 0, which the IoThreadPause constructor reports as a problem.
        if (found)
            return 0;
        found = id;
    }
    return found;
}

IoThreadPause::IoThreadPause(DWORD threadId, const std::function<void()>& probe)
{
    if (!threadId) {
        m_problem = "the relay's I/O thread is not known";
        return;
    }
    m_thread.Reset(OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT, FALSE, threadId));
    if (!m_thread) {
        m_problem = "the I/O thread cannot be opened: " + qsui::LastErrorText();
        return;
    }
    constexpr int kTries = 20;
    for (int i = 0; i < kTries; ++i) {
        if (SuspendThread(m_thread.Get()) == static_cast<DWORD>(-1)) {
            m_problem = "the I/O thread cannot be suspended: " + qsui::LastErrorText();
            return;
        }
        // Asking for its registers waits until the thread has stopped.
        CONTEXT context{};
        context.ContextFlags = CONTEXT_CONTROL;
        GetThreadContext(m_thread.Get(), &context);
        // On success the thread stays suspended. On a time-out the callback has already resumed
        // it, so each failed try leaves the suspend count as it was and the pause below gives the
        // thread time to move on.
        if (ProbeEnds(probe, qsui::kShortWaitMs / 5, [this] { ResumeThread(m_thread.Get()); })) {
            m_held = true;
            return;
        }
        Sleep(20);
    }
    m_problem = "the I/O thread held something the probe needed at each of " + std::to_string(kTries) + " tries";
}

void IoThreadPause::Resume()
{
    // Makes a second call harmless: after an explicit Resume the destructor does not resume the
    // thread again.
    if (!m_held)
        return;
    ResumeThread(m_thread.Get());
    m_held = false;
}

}  // namespace relaytest
