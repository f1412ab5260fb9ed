#include "tools/driver/process_figures.h"

#include <psapi.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <cstdlib>
#include <vector>

#include "base/handle.h"
#include "tools/driver/text.h"
#include "tools/driver/under_wine.h"
#include "tools/driver/wait.h"

namespace qsui {

namespace {

// The system's handle table, in its extended form (one entry per handle of
// every process). Wine answers GetProcessHandleCount with 0, but keeps this
// table exact.
const ULONG kSystemExtendedHandleInformation = 64;
const NTSTATUS kStatusInfoLengthMismatch = static_cast<NTSTATUS>(0xC0000004L);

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

struct HandleTable {
    ULONG_PTR count;
    ULONG_PTR reserved;
    HandleEntry entries[1];
};

typedef NTSTATUS(WINAPI* QuerySystemInformationFn)(ULONG, PVOID, ULONG, PULONG);

// One table of the system's information, whole; false when it cannot be read.
bool QuerySystemTable(ULONG what, std::vector<BYTE>* buffer)
{
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    auto query = ntdll ? reinterpret_cast<QuerySystemInformationFn>(
                             reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQuerySystemInformation")))
                       : nullptr;
    if (!query)
        return false;
    buffer->resize(1 << 20);
    for (;;) {
        ULONG needed = 0;
        const NTSTATUS status = query(what, buffer->data(), static_cast<ULONG>(buffer->size()), &needed);
        if (status == kStatusInfoLengthMismatch && buffer->size() < (256u << 20)) {
            buffer->resize(buffer->size() * 2);
            continue;
        }
        return status == 0;
    }
}

bool CountHandles(DWORD processId, unsigned long* count)
{
    std::vector<BYTE> buffer;
    if (!QuerySystemTable(kSystemExtendedHandleInformation, &buffer))
        return false;
    const auto* table = reinterpret_cast<const HandleTable*>(buffer.data());
    unsigned long n = 0;
    for (ULONG_PTR i = 0; i < table->count; ++i)
        if (table->entries[i].processId == processId)
            ++n;
    *count = n;
    return true;
}

// The system's process table: one entry per process, each followed by one
// per thread.
const ULONG kSystemProcessInformation = 5;

struct ThreadEntry {
    LARGE_INTEGER kernelTime;
    LARGE_INTEGER userTime;
    LARGE_INTEGER createTime;
    ULONG waitTime;
    PVOID startAddress;
    HANDLE processId;
    HANDLE threadId;
    LONG priority;
    LONG basePriority;
    ULONG contextSwitches;
    ULONG threadState;
    ULONG waitReason;
};

struct ProcessEntry {
    ULONG nextEntryOffset;
    ULONG threadCount;
    LARGE_INTEGER reserved[6];
    UNICODE_STRING imageName;
    LONG basePriority;
    HANDLE processId;
    HANDLE parentProcessId;
    ULONG handleCount;
    ULONG sessionId;
    ULONG_PTR reserved2;
    SIZE_T memory[12];
    LARGE_INTEGER io[6];
};

// The whole of a small file, read in one go.
bool ReadSmallFile(const std::wstring& path, std::string* text)
{
    CHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file)
        return false;
    text->clear();
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(file.Get(), chunk, sizeof chunk, &got, nullptr) && got > 0)
        text->append(chunk, got);
    return true;
}

// The names of a folder's entries that are all digits.
std::vector<std::wstring> NumberedEntries(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    const CFindHandle search(FindFirstFileW((folder + L"\\*").c_str(), &found));
    if (!search)
        return names;
    do {
        const std::wstring name = found.cFileName;
        if (!name.empty() && name.find_first_not_of(L"0123456789") == std::wstring::npos)
            names.push_back(name);
    } while (FindNextFileW(search.Get(), &found));
    return names;
}

// The value of "key:" in a Linux status file, 0 when it has none.
unsigned long long StatusValue(const std::string& status, const std::string& key)
{
    const std::string line = "\n" + key + ":";
    const size_t at = status.find(line);
    return at == std::string::npos ? 0 : std::strtoull(status.c_str() + at + line.size(), nullptr, 10);
}

}  // namespace

bool ContextSwitchCounter::ReadFromProcessTable(unsigned long long* switches) const
{
    std::vector<BYTE> buffer;
    if (!QuerySystemTable(kSystemProcessInformation, &buffer))
        return false;
    size_t at = 0;
    for (;;) {
        const auto* process = reinterpret_cast<const ProcessEntry*>(buffer.data() + at);
        if (reinterpret_cast<ULONG_PTR>(process->processId) == m_processId) {
            const auto* threads = reinterpret_cast<const ThreadEntry*>(process + 1);
            unsigned long long sum = 0;
            for (ULONG i = 0; i < process->threadCount; ++i)
                sum += threads[i].contextSwitches;
            *switches = sum;
            return sum > 0;  // a table that counts none does not count them
        }
        if (process->nextEntryOffset == 0)
            return false;
        at += process->nextEntryOffset;
    }
}

Outcome ContextSwitchCounter::ReadFromLinux(unsigned long long* switches)
{
    const std::wstring proc = L"Z:\\proc";
    if (m_linuxProcess.empty()) {
        std::vector<std::wstring> found;
        for (const std::wstring& pid : NumberedEntries(proc)) {
            std::string commandLine;
            if (ReadSmallFile(proc + L"\\" + pid + L"\\cmdline", &commandLine) &&
                commandLine.find(m_mark) != std::string::npos)
                found.push_back(proc + L"\\" + pid);
        }
        if (found.size() != 1)
            return Outcome::Failure(std::to_string(found.size()) + " Linux processes have \"" + m_mark +
                                    "\" in their command line, not one");
        m_linuxProcess = found.front();
    }
    unsigned long long sum = 0;
    const std::wstring tasks = m_linuxProcess + L"\\task";
    const std::vector<std::wstring> threads = NumberedEntries(tasks);
    if (threads.empty())
        return Outcome::Failure("the Linux threads of the process cannot be read (" + Narrow(tasks) + ")");
    for (const std::wstring& thread : threads) {
        std::string status;
        if (!ReadSmallFile(tasks + L"\\" + thread + L"\\status", &status))
            continue;  // ended meanwhile
        sum += StatusValue(status, "voluntary_ctxt_switches") + StatusValue(status, "nonvoluntary_ctxt_switches");
    }
    *switches = sum;
    return Outcome::Success();
}

Outcome ContextSwitchCounter::Read(unsigned long long* switches)
{
    if (ReadFromProcessTable(switches))
        return Outcome::Success();
    // Drive Z: is Wine's view of the Linux root only under Wine; elsewhere
    // it may be any drive.
    if (!UnderWine())
        return Outcome::Failure("the system's process table counts no context switches of process " +
                                std::to_string(m_processId));
    return ReadFromLinux(switches);
}

std::string ProcessFigures::Describe() const
{
    return std::to_string(handles) + " handles, " + std::to_string(threads) + " threads, " +
           std::to_string(privateBytes / 1024) + " KiB private";
}

unsigned long CountThreads(DWORD processId)
{
    CHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (!snapshot)
        return 0;
    THREADENTRY32 entry{};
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
    memory.cb = sizeof memory;
    if (!GetProcessMemoryInfo(process.Get(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory))
        return false;
    // The commit charge is the private bytes; Wine fills only the older
    // field of the two.
    figures->privateBytes = memory.PrivateUsage ? memory.PrivateUsage : memory.PagefileUsage;
    figures->threads = CountThreads(processId);
    return figures->threads > 0 && CountHandles(processId, &figures->handles);
}

Outcome WaitForThreadCount(DWORD processId, unsigned long count, DWORD timeoutMs)
{
    unsigned long last = 0;
    if (WaitFor([&] { return (last = CountThreads(processId)) == count; }, timeoutMs, 20))
        return Outcome::Success();
    return Outcome::Failure("the process has " + std::to_string(last) + " threads, not " + std::to_string(count) +
                            ", after " + std::to_string(timeoutMs) + " ms");
}

Outcome SettledFigures(DWORD processId, unsigned long threads, DWORD timeoutMs, ProcessFigures* figures)
{
    Outcome settled = WaitForThreadCount(processId, threads, timeoutMs);
    if (!settled)
        return settled;
    if (!ReadProcessFigures(processId, figures))
        return Outcome::Failure("the figures of the process cannot be read: " + LastErrorText());
    return Outcome::Success();
}

}  // namespace qsui
