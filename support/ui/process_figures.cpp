#include "support/ui/process_figures.h"

#include <psapi.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <vector>

#include "base/handle.h"
#include "support/ui/text.h"
#include "support/ui/wait.h"

namespace qsui {

namespace {

// The system's handle table, in its extended form (one entry per handle of
// every process). Wine answers GetProcessHandleCount with 0, but keeps this
// table exact.
const ULONG kSystemExtendedHandleInformation = 64;
// The query's answer when the buffer is too small for the table.
const NTSTATUS kStatusInfoLengthMismatch = static_cast<NTSTATUS>(0xC0000004L);

// Laid over the system's own bytes, so the order and size of the fields must stay as they are,
// including those that are not read here.
struct HandleEntry {
    PVOID object;
    ULONG_PTR processId;
    ULONG_PTR handle;
    ULONG grantedAccess;
    USHORT creatorBackTraceIndex;
    USHORT objectTypeIndex;
    ULONG attributes;
    ULONG reserved;
};

// entries is declared with one element but stands for count of them, which run on through the
// buffer.
struct HandleTable {
    ULONG_PTR count;
    ULONG_PTR reserved;
    HandleEntry entries[1];
};

typedef NTSTATUS(WINAPI* QuerySystemInformationFn)(ULONG, PVOID, ULONG, PULONG);

bool CountHandles(DWORD processId, unsigned long* count)
{
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    auto query = ntdll ? reinterpret_cast<QuerySystemInformationFn>(
                             reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQuerySystemInformation")))
                       : nullptr;
    if (!query)
        return false;
    std::vector<BYTE> buffer(1 << 20);
    for (;;) {
        ULONG needed = 0;
        const NTSTATUS status =
            query(kSystemExtendedHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
        if (status == kStatusInfoLengthMismatch && buffer.size() < (256u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (status != 0)
            return false;
        break;
    }
    const auto* table = reinterpret_cast<const HandleTable*>(buffer.data());
    unsigned long n = 0;
    for (ULONG_PTR i = 0; i < table->count; ++i)
        if (table->entries[i].processId == processId)
            ++n;
    *count = n;
    return true;
}

}  // namespace

std::string ProcessFigures::Describe() const
{
    return std::to_string(handles) + " handles, " + std::to_string(threads) + " threads, " +
           std::to_string(privateBytes / 1024) + " KiB private";
}

unsigned long CountThreads(DWORD processId)
{
    // A thread snapshot holds the threads of the whole system whatever process id is passed, hence
    // the test of the owner below.
    CHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (!snapshot)
        return 0;
    THREADENTRY32 entry{};
    // Thread32First fails unless the size is set beforehand.
    entry.dwSize = sizeof entry;
    unsigned long n = 0;
    if (Thread32First(snapshot.Get(), &entry)) {
        do {
            if (entry.th32OwnerProcessID == processId)
                ++n;
        } while (Thread32Next(snapshot.Get(), &entry));
    }
    return n;
}

bool ReadProcessFigures(DWORD processId, ProcessFigures* figures)
{
    CHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId));
    if (!process)
        return false;
    PROCESS_MEMORY_COUNTERS_EX memory{};
    // The size tells the call that it was given the extended structure, which has PrivateUsage.
    memory.cb = sizeof memory;
    if (!GetProcessMemoryInfo(process.Get(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory))
        return false;
    // The commit charge is the private bytes; Wine fills only the older
    // field of the two.
    figures->privateBytes = memory.PrivateUsage ? memory.PrivateUsage : memory.PagefileUsage;
    figures->threads = CountThreads(processId);
    // A count of 0 means that the process has ended or that no snapshot could be taken, so the
    // figures are not reported as read.
    return figures->threads > 0 && CountHandles(processId, &figures->handles);
}

Outcome WaitForThreadCount(DWORD processId, unsigned long count, DWORD timeoutMs)
{
    unsigned long last = 0;
    // last is set inside the condition, so the failure message gives the count seen by the final
    // poll.
    if (WaitFor([&] { return (last = CountThreads(processId)) == count; }, timeoutMs, 20))
        return Outcome::Success();
    return Outcome::Failure("the process has " + std::to_string(last) + " threads, not " + std::to_string(count) +
                            ", after " + std::to_string(timeoutMs) + " ms");
}

Outcome SettledFigures(DWORD processId, unsigned long threads, DWORD timeoutMs, ProcessFigures* figures)
{
    // Threads that are still starting or ending would shift the handle and memory figures, so the
    // wait comes before the reading.
    Outcome settled = WaitForThreadCount(processId, threads, timeoutMs);
    if (!settled)
        return settled;
    if (!ReadProcessFigures(processId, figures))
        return Outcome::Failure("the figures of the process cannot be read: " + LastErrorText());
    return Outcome::Success();
}

}  // namespace qsui
