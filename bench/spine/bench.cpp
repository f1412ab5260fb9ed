// bench [--requests N] [--soak N]
// Prints, for one held client connection:
//  - the median and p99 round trip of command 8 through the monitor;
//  - the same through a bare message-mode pipe echo server (the floor of
//    the transport on this machine), and the ratio of the two;
//  - the time from process start to the first answered command 8, next to
//    the start of a minimal program that creates a window and exits;
//  - the monitor's private bytes and handle count when idle and after the
//    soak requests.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "protocol/lmproto.h"
#include "relay/qsrelay.h"
#include "support/ui/child_process.h"

namespace {

double Now()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) * 1e6 / double(frequency.QuadPart);
}

struct Stats {
    double median, p99;
};

Stats Summarise(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    if (v.empty())
        return {0, 0};
    return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 99 / 100)]};
}

std::wstring BinDir()
{
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring s(path, n);
    return s.substr(0, s.find_last_of(L"\\/"));
}

LMREQUEST Request(int32_t command)
{
    LMREQUEST r;
    std::memset(&r, 0, sizeof r);
    r.nCommand = command;
    return r;
}

bool RoundTrip(HRTOUCLIENT client, const LMREQUEST& request, LMRESPONSE& response)
{
    DWORD got = 0;
    return RtouClientSend(client, &request, sizeof request, &response, sizeof response, &got, 10000) == RTOU_OK &&
           got == sizeof response;
}

// Opens the server, retrying until the time limit: used to time start-up.
HRTOUCLIENT OpenWhenReady(const std::wstring& server, DWORD timeoutMs)
{
    const double deadline = Now() + timeoutMs * 1000.0;
    do {
        HRTOUCLIENT client = nullptr;
        if (RtouClientOpenW(server.c_str(), 100, &client) == RTOU_OK)
            return client;
        Sleep(1);
    } while (Now() < deadline);
    return nullptr;
}

// ---- The floor: a bare message-mode pipe answering 1036 bytes -----------------

class EchoServer {
public:
    explicit EchoServer(const std::wstring& name) : name_(name)
    {
        pipe_ = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX,
                                 PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
                                 4096, 4096, 0, nullptr);
        thread_ = std::thread([this] { Serve(); });
    }
    ~EchoServer()
    {
        thread_.join();
        CloseHandle(pipe_);
    }

private:
    void Serve()
    {
        if (!ConnectNamedPipe(pipe_, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED)
            return;
        std::vector<uint8_t> in(4096), out(LM_RESPONSE_SIZE, 0);
        for (;;) {
            DWORD got = 0, put = 0;
            if (!ReadFile(pipe_, in.data(), DWORD(in.size()), &got, nullptr))
                break;
            if (!WriteFile(pipe_, out.data(), DWORD(out.size()), &put, nullptr))
                break;
        }
        DisconnectNamedPipe(pipe_);
    }
    std::wstring name_;
    HANDLE pipe_;
    std::thread thread_;
};

std::vector<double> EchoRoundTrips(int n)
{
    const std::wstring name = L"\\\\.\\pipe\\qs-bench-echo-" + std::to_wstring(GetCurrentProcessId());
    EchoServer server(name);
    HANDLE pipe = INVALID_HANDLE_VALUE;
    for (int i = 0; i < 500 && pipe == INVALID_HANDLE_VALUE; ++i) {
        pipe = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (pipe == INVALID_HANDLE_VALUE)
            Sleep(2);
    }
    std::vector<double> times;
    if (pipe == INVALID_HANDLE_VALUE)
        return times;
    DWORD mode = PIPE_READMODE_MESSAGE;
    SetNamedPipeHandleState(pipe, &mode, nullptr, nullptr);
    LMREQUEST request = Request(LMCMD_NOP);
    std::vector<uint8_t> response(4096);
    for (int i = 0; i < n; ++i) {
        double t0 = Now();
        DWORD put = 0, got = 0;
        if (!WriteFile(pipe, &request, sizeof request, &put, nullptr) ||
            !ReadFile(pipe, response.data(), DWORD(response.size()), &got, nullptr))
            break;
        times.push_back(Now() - t0);
    }
    CloseHandle(pipe);
    return times;
}

struct Usage {
    SIZE_T privateBytes = 0;
    DWORD handles = 0;
};

Usage Measure(HANDLE process)
{
    Usage u;
    PROCESS_MEMORY_COUNTERS_EX pmc{};
    pmc.cb = sizeof pmc;
    if (GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc), sizeof pmc))
        u.privateBytes = pmc.PrivateUsage;
    GetProcessHandleCount(process, &u.handles);
    return u;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    int requests = 5000;
    int soak = 100000;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!wcscmp(argv[i], L"--requests"))
            requests = _wtoi(argv[i + 1]);
        else if (!wcscmp(argv[i], L"--soak"))
            soak = _wtoi(argv[i + 1]);
    }
    const std::wstring bin = BinDir();
    const std::wstring server = L"qs-bench-" + std::to_wstring(GetCurrentProcessId());

    // Start-up: the monitor until its first answered command 8.
    qsui::ChildProcess monitor;
    double t0 = Now();
    if (!monitor.Start(bin + L"\\qsmon.exe", server)) {
        std::fprintf(stderr, "bench: qsmon.exe could not be started\n");
        return 1;
    }
    HRTOUCLIENT client = OpenWhenReady(server, 30000);
    LMREQUEST nop = Request(LMCMD_NOP);
    LMRESPONSE response;
    if (!client || !RoundTrip(client, nop, response) || response.nResult != 1) {
        std::fprintf(stderr, "bench: the monitor did not answer\n");
        return 1;
    }
    const double startMonitor = Now() - t0;

    std::vector<double> minimal;
    for (int i = 0; i < 5; ++i) {
        qsui::ChildProcess c;
        double s = Now();
        if (!c.Start(bin + L"\\bench_minwin.exe", L"bench_minwin") || !c.WaitExit(INFINITE))
            break;
        minimal.push_back(Now() - s);
    }
    const double startMinimal = Summarise(minimal).median;

    // Round trips.
    for (int i = 0; i < 200; ++i)
        RoundTrip(client, nop, response);
    std::vector<double> times;
    times.reserve(requests);
    for (int i = 0; i < requests; ++i) {
        double s = Now();
        if (!RoundTrip(client, nop, response))
            break;
        times.push_back(Now() - s);
    }
    const Stats monitorStats = Summarise(times);
    const Stats echoStats = Summarise(EchoRoundTrips(requests));

    // Memory and handles.
    Sleep(200);
    const Usage idle = Measure(monitor.Handle());
    LMREQUEST identity = Request(LMCMD_GETIDENTITY);
    int served = 0;
    for (int i = 0; i < soak; ++i) {
        if (!RoundTrip(client, i % 2 ? identity : nop, response))
            break;
        ++served;
    }
    Sleep(200);
    const Usage after = Measure(monitor.Handle());

    LMREQUEST shutdown = Request(LMCMD_SHUTDOWN);
    RoundTrip(client, shutdown, response);
    RtouClientClose(client);
    monitor.WaitExit(3000);

    std::printf("round trip, command 8 through qsmon:   median %8.1f us   p99 %8.1f us   (%zu requests)\n",
                monitorStats.median, monitorStats.p99, times.size());
    std::printf("round trip, bare pipe echo (floor):    median %8.1f us   p99 %8.1f us\n", echoStats.median,
                echoStats.p99);
    std::printf("ratio qsmon / floor:                   median %8.2f      p99 %8.2f\n",
                echoStats.median > 0 ? monitorStats.median / echoStats.median : 0.0,
                echoStats.p99 > 0 ? monitorStats.p99 / echoStats.p99 : 0.0);
    std::printf("start-up to first answered command 8:  %8.1f ms\n", startMonitor / 1000.0);
    std::printf("start-up of a minimal window program:  %8.1f ms   (ratio %.2f)\n", startMinimal / 1000.0,
                startMinimal > 0 ? startMonitor / startMinimal : 0.0);
    std::printf("qsmon idle:                            private bytes %llu   handles %lu\n", (unsigned long long)idle.privateBytes,
                static_cast<unsigned long>(idle.handles));
    std::printf("qsmon after %d requests:           private bytes %llu   handles %lu\n", served, (unsigned long long)after.privateBytes,
                static_cast<unsigned long>(after.handles));
    return 0;
}
