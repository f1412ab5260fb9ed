// A run through the relay: handles, threads and heap memory of the process
// must stay flat over thousands of requests, whatever their clients do. The
// test suite runs 5,000; the long form (scripts/soak.sh) 100,000, with
// QSRELAY_SOAK_REQUESTS. The run's pace is printed as a figure; nothing
// asserts on it.
#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "base/handle.h"
#include "hosted_server.h"

namespace {

using namespace relaytest;

struct Resources {
    size_t handles = 0;
    size_t threads = 0;
    size_t heapBytes = 0;
};

// Open handles, counted by asking for each possible value: the platform's
// own handle count is not available everywhere.
size_t CountHandles()
{
    size_t count = 0;
    for (uintptr_t value = 4; value < 0x20000; value += 4) {
        DWORD flags = 0;
        count += GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags) ? 1 : 0;
    }
    return count;
}

size_t CountThreads()
{
    const CHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (!snapshot)
        return 0;
    size_t count = 0;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot.Get(), &entry); more; more = Thread32Next(snapshot.Get(), &entry))
        count += entry.th32OwnerProcessID == GetCurrentProcessId() ? 1 : 0;
    return count;
}

size_t CountHeapBytes()
{
    HANDLE heaps[64];
    const DWORD n = GetProcessHeaps(64, heaps);
    size_t bytes = 0;
    for (DWORD i = 0; i < n && i < 64; ++i) {
        if (!HeapLock(heaps[i]))
            continue;
        PROCESS_HEAP_ENTRY entry = {};
        while (HeapWalk(heaps[i], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                bytes += entry.cbData;
        HeapUnlock(heaps[i]);
    }
    return bytes;
}

Resources Measure()
{
    // The count itself must not sit inside a handle of the measurement.
    Resources r;
    r.threads = CountThreads();
    r.heapBytes = CountHeapBytes();
    r.handles = CountHandles();
    return r;
}

size_t RequestsToRun()
{
    const char* text = std::getenv("QSRELAY_SOAK_REQUESTS");
    return text && std::atoi(text) > 0 ? static_cast<size_t>(std::atoi(text)) : 5000;
}

// Sends `count` requests the ways clients do: mostly on a kept connection,
// every 16th on a fresh one, every 64th a refused frame, every 128th from a
// client that goes away without reading its answer. Returns the failures.
int Traffic(const std::wstring& name, size_t count)
{
    const std::vector<uint8_t> frame = PatternFrame(LMCMD_NOP, LM_REQUEST_SIZE);
    int failures = 0;
    HRTOUCLIENT client = nullptr;
    char response[LM_RESPONSE_SIZE];
    for (size_t i = 0; i < count; ++i) {
        if (i % 128 == 127) {
            RawPipe pipe(name);
            if (!pipe.Write(frame))
                ++failures;
            continue;
        }
        if (i % 64 == 63) {
            if (SendFrame(name, frame.data(), 2, nullptr) != RTOU_E_DISCONNECTED)
                ++failures;
            continue;
        }
        if (client && i % 16 == 0) {
            RtouClientClose(client);
            client = nullptr;
        }
        if (!client && RtouClientOpenW(name.c_str(), 10000, &client) != RTOU_OK) {
            ++failures;
            client = nullptr;
            continue;
        }
        DWORD size = 0;
        if (RtouClientSend(client, frame.data(), static_cast<DWORD>(frame.size()), response, sizeof response, &size,
                           10000) != RTOU_OK ||
            size != LM_RESPONSE_SIZE)
            ++failures;
    }
    RtouClientClose(client);
    return failures;
}

TEST(RelaySoak, StaysFlatOverThousandsOfRequests)
{
    HostedServer::Options options;
    options.keepRequests = false;
    HostedServer server(UniqueName(L"soak"), options);
    ASSERT_TRUE(server.registered());
    const int kThreads = 4;
    auto run = [&](size_t total) {
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&] { failures += Traffic(server.name(), total / kThreads); });
        for (auto& thread : threads)
            thread.join();
        return failures.load();
    };

    // Warm up, so that every pool and cache has its working size.
    ASSERT_EQ(run(4000), 0);
    const Resources before = Measure();
    const size_t requests = RequestsToRun();
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(run(requests), 0);
    const ULONGLONG elapsed = GetTickCount64() - start;
    // The server side settles: vanished clients' answers are written into
    // the void and their instances reaped.
    run(kThreads * 64);
    const Resources after = Measure();

    std::cout << "[ FIGURES  ] " << requests << " requests in " << elapsed << " ms ("
              << (elapsed ? requests * 1000 / elapsed : 0) << " per second, " << kThreads << " client threads)\n"
              << "[ FIGURES  ] handles " << before.handles << " -> " << after.handles << ", threads " << before.threads
              << " -> " << after.threads << ", heap bytes " << before.heapBytes << " -> " << after.heapBytes << "\n";
    // A leak of anything per request would show as thousands.
    EXPECT_LE(after.handles, before.handles + 16);
    EXPECT_EQ(after.threads, before.threads);
    EXPECT_LE(after.heapBytes, before.heapBytes + 256 * 1024);
}

}  // namespace
