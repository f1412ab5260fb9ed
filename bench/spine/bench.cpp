// bench: every figure of the monitor beside its floor, measured in the same
// run, the project and the floor interleaved in rounds so that the
// machine's noise hits both alike. Prints one table (or, with --json, the
// same as JSON):
//  - the round trip of command 8 on a held connection, against the echo
//    of a message-mode pipe delivered through a window (bench_floor_window),
//    as the monitor delivers every request, with a bare echo in another
//    process (bench_floor_echo) beside it;
//  - start-up to the first answered request, against bench_floor_window
//    (a window and a pipe server);
//  - request to message box visible and in the foreground (commands 1 and
//    26, another program holding the foreground), against a program that
//    shows a MessageBox on a thread of its own with a call-window hook on
//    it, as the monitor's dialog threads have (bench_floor_msgbox with
//    QS_FLOOR_HOOK=1), with the same thread unhooked beside it;
//  - where the time of a round trip goes, hop by hop (no floor);
//  - the monitor's handles, threads and private bytes after many requests
//    and many jobs, against the same after warm-up.
// A row's ratio and goal are taken against its first floor; a second floor,
// where there is one, is printed beside it.
// Every program is started from this program's folder; the monitor and the
// floors are reached through the relay's sender side alike.
//
//   bench [--requests N] [--rounds N] [--starts N] [--boxes N] [--soak N]
//         [--jobs N] [--hops N] [--samples DIR] [--json]
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bench/spine/box_timing.h"
#include "bench/spine/figure_table.h"
#include "bench/spine/hops.h"
#include "bench/spine/samples.h"
#include "bench/spine/start_marks.h"
#include "protocol/lmproto.h"
#include "relay/qsrelay.h"
#include "tools/driver/child_process.h"
#include "tools/driver/foreground_holder.h"
#include "tools/driver/paths.h"
#include "tools/driver/process_figures.h"
#include "tools/driver/qsmon_process.h"
#include "tools/driver/requests.h"

namespace {

using bench::Figure;
using bench::NowUs;
using bench::Percentile;

// The floors as the figures name them.
constexpr const char* kEchoFloor = "bench_floor_echo";
constexpr const char* kWindowFloor = "bench_floor_window";
constexpr const char* kBoxFloor = "bench_floor_msgbox";
constexpr const char* kHookedBoxFloor = "bench_floor_msgbox QS_FLOOR_HOOK=1";

struct Options {
    int requests = 5000;  // round trips per server
    int rounds = 10;
    int starts = 10;
    int boxes = 20;  // per command and server
    int soak = 100000;
    int jobs = 3000;
    int hops = 2000;  // round trips timed hop by hop
    bool json = false;
    std::wstring samples;  // folder for the samples of the plot; empty: none
};

bool ParseOptions(int argc, wchar_t** argv, Options* o)
{
    for (int i = 1; i < argc; ++i) {
        const std::wstring a = argv[i];
        if (a == L"--json") {
            o->json = true;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        const wchar_t* v = argv[++i];
        if (a == L"--requests") o->requests = _wtoi(v);
        else if (a == L"--rounds") o->rounds = _wtoi(v);
        else if (a == L"--starts") o->starts = _wtoi(v);
        else if (a == L"--boxes") o->boxes = _wtoi(v);
        else if (a == L"--soak") o->soak = _wtoi(v);
        else if (a == L"--jobs") o->jobs = _wtoi(v);
        else if (a == L"--hops") o->hops = _wtoi(v);
        else if (a == L"--samples") o->samples = v;
        else return false;
    }
    return o->requests > 0 && o->rounds > 0;
}

bool RoundTrip(HRTOUCLIENT client, const LMREQUEST& request, LMRESPONSE* response)
{
    DWORD got = 0;
    return RtouClientSend(client, &request, sizeof request, response, sizeof *response, &got, 30000) == RTOU_OK &&
           got == sizeof *response;
}

// Opens the server, retrying until the time limit: used to time start-up.
HRTOUCLIENT OpenWhenReady(const std::wstring& server, double timeoutUs)
{
    const double deadline = NowUs() + timeoutUs;
    do {
        HRTOUCLIENT client = nullptr;
        if (RtouClientOpenW(server.c_str(), 100, &client) == RTOU_OK)
            return client;
        Sleep(1);
    } while (NowUs() < deadline);
    return nullptr;
}

std::wstring Program(const wchar_t* name)
{
    return qsui::ProgramPath(name);
}

// ---- Round trips ---------------------------------------------------------

struct Held {
    const char* name;
    HRTOUCLIENT client = nullptr;
    std::vector<double> times;
};

// Round trips of command 8 on each held connection: a warm-up, then
// `rounds` rounds in which each server takes its share in turn, the first
// of each round changing from round to round.
bool MeasureRoundTrips(std::vector<Held>& held, const Options& o)
{
    const LMREQUEST nop = qsui::MakeRequest(LMCMD_NOP);
    LMRESPONSE response;
    for (Held& h : held)
        for (int i = 0; i < 200; ++i)
            if (!RoundTrip(h.client, nop, &response))
                return false;
    const int share = std::max(1, o.requests / o.rounds);
    for (int round = 0; round < o.rounds; ++round) {
        for (size_t k = 0; k < held.size(); ++k) {
            Held& h = held[(round + k) % held.size()];
            for (int i = 0; i < share; ++i) {
                const double t0 = NowUs();
                if (!RoundTrip(h.client, nop, &response) || response.nResult != 1)
                    return false;
                h.times.push_back(NowUs() - t0);
            }
        }
    }
    return true;
}

// ---- Start-up ------------------------------------------------------------

struct StartTiming {
    double connectedUs = 0;  // the pipe takes a client
    double answeredUs = 0;   // the first request is answered
    std::set<std::wstring> modules;  // the modules loaded by then, in lower case
    bool marked = false;             // the program wrote its start marks
    bench::StartMarks marks{};
};

// The names of the modules loaded in a process, in lower case; empty when
// they cannot be read.
std::set<std::wstring> LoadedModules(HANDLE process)
{
    std::set<std::wstring> names;
    std::vector<HMODULE> modules(512);
    DWORD needed = 0;
    if (!EnumProcessModulesEx(process, modules.data(), DWORD(modules.size() * sizeof(HMODULE)), &needed,
                              LIST_MODULES_ALL))
        return names;
    modules.resize(std::min<size_t>(modules.size(), needed / sizeof(HMODULE)));
    for (HMODULE module : modules) {
        wchar_t name[MAX_PATH];
        if (GetModuleBaseNameW(process, module, name, MAX_PATH)) {
            CharLowerW(name);
            names.insert(name);
        }
    }
    return names;
}

// Starts the program on a fresh name, times it to its first answer, then
// shuts it down (not timed) and reads the marks it left of its start.
bool TimeStart(const std::wstring& program, int n, StartTiming* timing)
{
    const std::wstring name = L"qs-bench-start-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(n);
    const std::wstring marks = bench::TempFilePath(L"qs-bench-start");
    qsui::ChildProcess child;
    const double t0 = NowUs();
    if (!child.Start(program, name, {{L"QSRELAY_START", marks}}))
        return false;
    HRTOUCLIENT client = OpenWhenReady(name, 60e6);
    if (!client)
        return false;
    timing->connectedUs = NowUs() - t0;
    LMRESPONSE response;
    const bool answered = RoundTrip(client, qsui::MakeRequest(LMCMD_NOP), &response) && response.nResult == 1;
    timing->answeredUs = NowUs() - t0;
    timing->modules = LoadedModules(child.Handle());
    RoundTrip(client, qsui::MakeRequest(LMCMD_SHUTDOWN), &response);
    RtouClientClose(client);
    if (!child.WaitExit(20000))
        child.Kill();
    timing->marked = bench::ReadStartMarks(marks, t0, &timing->marks);
    return answered;
}

// ---- Memory, handles and threads --------------------------------------------

// The monitor's figures once its thread count is back at `threads` (the
// notice threads of a job end shortly after it).
bool FiguresAtRest(DWORD pid, unsigned long threads, qsui::ProcessFigures* figures)
{
    // Read even when a thread still lingers after the wait.
    qsui::WaitForThreadCount(pid, threads, 5000);
    Sleep(100);
    return qsui::ReadProcessFigures(pid, figures);
}

// One print job as the print path drives it, with nothing for the operator
// to answer: the identity, the feed notice opened and closed, the printing
// dialog with Cancel enabled, its copies counting up and the cancel poll,
// then closed.
bool RunJob(HRTOUCLIENT client, int job)
{
    using namespace qsui;
    const std::wstring tag = std::to_wstring(job);
    std::vector<LMREQUEST> steps = {
        MakeRequest(LMCMD_GETIDENTITY),
        MakeTitledRequest(LMCMD_FEEDNOTICE, L"送带 " + tag, 0, 0),
        MakeRequest(LMCMD_GETCANCEL),
        MakeTitledRequest(LMCMD_FEEDNOTICE, L"", 0, 1),
        MakeTitledRequest(LMCMD_PRINTING, L"打印 " + tag, 0, 3),
        MakeForwardRequest(LMCMD_ENABLECANCEL, 1),
    };
    for (int32_t copy = 1; copy <= 3; ++copy) {
        steps.push_back(MakeForwardRequest(LMCMD_SETCOPIES, copy));
        steps.push_back(MakeForwardRequest(LMCMD_PRINTINGSIGNAL, copy));
        steps.push_back(MakeRequest(LMCMD_GETCANCEL));
    }
    steps.push_back(MakeForwardRequest(LMCMD_ENABLECANCEL, 0));
    steps.push_back(MakeRequest(LMCMD_DAKOKUPRINT));  // closes the printing dialog
    steps.push_back(MakeRequest(LMCMD_NOP));
    LMRESPONSE response;
    for (const LMREQUEST& step : steps)
        if (!RoundTrip(client, step, &response) || response.nResult != 1)
            return false;
    return true;
}

void AddFlatFigures(std::vector<Figure>& figures, const std::string& after, const qsui::ProcessFigures& warm,
                    const qsui::ProcessFigures& end)
{
    figures.push_back({"handles after " + after, "count", double(end.handles), double(warm.handles), 1.0,
                       "the same after warm-up"});
    figures.push_back({"threads after " + after, "count", double(end.threads), double(warm.threads), 1.0,
                       "the same after warm-up"});
    figures.push_back({"private bytes after " + after, "KiB", double(end.privateBytes / 1024),
                       double(warm.privateBytes / 1024), 1.05, "the same after warm-up"});
}

std::string Thousands(int n)
{
    std::string s = std::to_string(n);
    for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3)
        s.insert(static_cast<size_t>(i), ",");
    return s;
}

// "median" for the 50th percentile, else "p90" and the like.
std::string PercentileName(double p)
{
    return p == 50 ? "median" : "p" + std::to_string(int(p));
}

int Fail(const char* what)
{
    std::fprintf(stderr, "bench: %s\n", what);
    return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    Options o;
    if (!ParseOptions(argc, argv, &o)) {
        std::fprintf(stderr,
                     "usage: bench [--requests N] [--rounds N] [--starts N] [--boxes N] [--soak N] [--jobs N] "
                     "[--hops N] [--samples DIR] [--json]\n");
        return 2;
    }
    std::vector<Figure> figures;
    auto save = [&](const wchar_t* file, const std::vector<double>& values) {
        if (!o.samples.empty() && !bench::WriteSamples(o.samples + L"\\" + file, values))
            std::fprintf(stderr, "bench: the samples could not be written to %ls\n", o.samples.c_str());
    };

    // Round trips: the monitor and both floors, started once and held.
    qsui::QsmonProcess monitor;
    qsui::QsmonProcess echo(qsui::QsmonProcess::Options{Program(L"bench_floor_echo.exe"), L"", {}, 60000});
    qsui::QsmonProcess window(qsui::QsmonProcess::Options{Program(L"bench_floor_window.exe"), L"", {}, 60000});
    for (qsui::QsmonProcess* server : {&monitor, &echo, &window}) {
        qsui::Outcome started = server->Start();
        if (!started) {
            std::fprintf(stderr, "bench: %s\n", started.message.c_str());
            return 1;
        }
    }
    std::vector<Held> held = {{"qsmon", nullptr, {}}, {"echo", nullptr, {}}, {"window", nullptr, {}}};
    const qsui::QsmonProcess* servers[] = {&monitor, &echo, &window};
    for (size_t i = 0; i < held.size(); ++i)
        if (RtouClientOpenW(servers[i]->ServerName().c_str(), 10000, &held[i].client) != RTOU_OK)
            return Fail("a held connection could not be opened");
    if (!MeasureRoundTrips(held, o))
        return Fail("a round trip failed");
    for (size_t i = 1; i < held.size(); ++i)
        RtouClientClose(held[i].client);
    echo.Shutdown();
    window.Shutdown();
    const std::vector<double>& rtMonitor = held[0].times;
    const std::vector<double>& rtEcho = held[1].times;
    const std::vector<double>& rtWindow = held[2].times;
    save(L"roundtrip-qsmon.txt", rtMonitor);
    save(L"roundtrip-echo.txt", rtEcho);
    save(L"roundtrip-window.txt", rtWindow);
    for (const auto& [p, goal] : {std::pair{50.0, 1.1}, std::pair{99.0, 2.0}})
        figures.push_back(Figure{"round trip of command 8, " + PercentileName(p), "us", Percentile(rtMonitor, p),
                                 Percentile(rtWindow, p), goal, kWindowFloor}
                              .Beside(Percentile(rtEcho, p), kEchoFloor));
    figures.push_back({"round trip, window floor / echo floor, median", "us", Percentile(rtWindow, 50),
                       Percentile(rtEcho, 50), 0, kEchoFloor});

    if (o.hops > 0 && !bench::MeasureHops(o.hops, figures))
        std::fprintf(stderr, "bench: no hops: the monitor's relay wrote no hop log\n");

    // Start-up, the monitor and its floor in turn.
    std::vector<double> startMonitor, startFloor, connectMonitor, connectFloor;
    std::set<std::wstring> modulesMonitor, modulesFloor;
    std::vector<bench::StartMarks> marksMonitor, marksFloor;
    for (int i = 0; i < o.starts; ++i) {
        for (int k = 0; k < 2; ++k) {
            const bool ours = (i + k) % 2 == 0;
            StartTiming t;
            if (!TimeStart(Program(ours ? L"qsmon.exe" : L"bench_floor_window.exe"), 2 * i + k, &t))
                return Fail("a start-up was not answered");
            (ours ? startMonitor : startFloor).push_back(t.answeredUs / 1000.0);
            (ours ? connectMonitor : connectFloor).push_back(t.connectedUs / 1000.0);
            (ours ? modulesMonitor : modulesFloor) = t.modules;
            if (t.marked)
                (ours ? marksMonitor : marksFloor).push_back(t.marks);
        }
    }
    figures.push_back({"start-up to the first answer, median", "ms", Percentile(startMonitor, 50),
                       Percentile(startFloor, 50), 1.1, kWindowFloor});
    figures.push_back({"start-up to the pipe taking a client, median", "ms", Percentile(connectMonitor, 50),
                       Percentile(connectFloor, 50), 0, kWindowFloor});
    if (!marksMonitor.empty() && !marksFloor.empty())
        bench::AddStartMarks(marksMonitor, marksFloor, figures);
    else if (o.starts > 0)
        std::fprintf(stderr, "bench: no start-up breakdown: the start marks were not written\n");
    if (o.starts > 0) {
        figures.push_back({"modules loaded at the first answer", "count", double(modulesMonitor.size()),
                           double(modulesFloor.size()), 0, kWindowFloor});
        std::wstring extra;
        for (const std::wstring& name : modulesMonitor)
            if (!modulesFloor.count(name))
                extra += L" " + name;
        std::fprintf(stderr, "bench: loaded at the first answer by the monitor, not by the window floor:%ls\n",
                     extra.empty() ? L" none" : extra.c_str());
    }

    // Message boxes, the monitor and its floor in turn, the holder in front.
    if (o.boxes > 0) {
        qsui::ForegroundHolder holder;
        qsui::QsmonProcess boxFloor(qsui::QsmonProcess::Options{Program(L"bench_floor_msgbox.exe"), L"", {}, 60000});
        qsui::QsmonProcess hookedFloor(
            qsui::QsmonProcess::Options{Program(L"bench_floor_msgbox.exe"), L"", {{L"QS_FLOOR_HOOK", L"1"}}, 60000});
        qsui::Outcome started = holder.Start();
        if (started)
            started = boxFloor.Start();
        if (started)
            started = hookedFloor.Start();
        if (!started) {
            std::fprintf(stderr, "bench: %s\n", started.message.c_str());
            return 1;
        }
        for (int32_t command : {LMCMD_MSGBOX, LMCMD_MSGBOXFOREGROUND}) {
            std::vector<double> ours, unhooked, hooked, oursCreated;
            qsui::QsmonProcess* servers[] = {&monitor, &boxFloor, &hookedFloor};
            std::vector<double>* times[] = {&ours, &unhooked, &hooked};
            for (int i = 0; i < o.boxes; ++i) {
                for (int k = 0; k < 3; ++k) {
                    const int which = (i + k) % 3;
                    auto t = bench::TimeOneBox(*servers[which], holder, command, 3 * i + k);
                    if (!t)
                        continue;
                    times[which]->push_back(t->foregroundMs);
                    if (which == 0)
                        oursCreated.push_back(t->createdMs);
                }
            }
            const std::string c = std::to_string(command);
            save(command == LMCMD_MSGBOX ? L"box1-qsmon.txt" : L"box26-qsmon.txt", ours);
            save(command == LMCMD_MSGBOX ? L"box1-floor.txt" : L"box26-floor.txt", unhooked);
            save(command == LMCMD_MSGBOX ? L"box1-floor-hooked.txt" : L"box26-floor-hooked.txt", hooked);
            for (const auto& [p, goal] : {std::pair{50.0, 1.2}, std::pair{90.0, 0.0}})
                figures.push_back(Figure{"command " + c + ": box visible and in front, " + PercentileName(p), "ms",
                                         Percentile(ours, p), Percentile(hooked, p), goal, kHookedBoxFloor}
                                      .Beside(Percentile(unhooked, p), kBoxFloor));
            figures.push_back({"command " + c + ": box window exists (ours), median", "ms",
                               Percentile(oursCreated, 50), 0, 0, ""});
            figures.push_back({"command " + c + ": floor with a call-window hook, median", "ms",
                               Percentile(hooked, 50), Percentile(unhooked, 50), 0, kBoxFloor});
        }
        boxFloor.Shutdown();
        hookedFloor.Shutdown();
    }

    // Memory, handles and threads: after warm-up (everything above), after
    // the soak requests, after the jobs.
    HRTOUCLIENT client = held[0].client;
    const DWORD pid = monitor.ProcessId();
    qsui::ProcessFigures warm, afterSoak, jobsWarm, afterJobs;
    const unsigned long threads = qsui::CountThreads(pid);
    if (!FiguresAtRest(pid, threads, &warm))
        return Fail("the monitor's figures cannot be read");
    LMRESPONSE response;
    const LMREQUEST nop = qsui::MakeRequest(LMCMD_NOP);
    const LMREQUEST identity = qsui::MakeRequest(LMCMD_GETIDENTITY);
    for (int i = 0; i < o.soak; ++i)
        if (!RoundTrip(client, i % 2 ? identity : nop, &response))
            return Fail("a soak request failed");
    FiguresAtRest(pid, threads, &afterSoak);
    AddFlatFigures(figures, Thousands(o.soak) + " requests", warm, afterSoak);
    if (o.jobs > 0) {
        // The monitor's heap grows over the first several hundred jobs (each
        // opens and closes two notices) before it levels off: the jobs after
        // the first third are held against the figures after it. Private
        // bytes (KiB) after every tenth of the jobs go to the samples, to
        // show where it levels off.
        const int warmJobs = std::max(1, o.jobs / 3);
        const int step = std::max(1, o.jobs / 10);
        std::vector<double> series;
        for (int i = 0; i < o.jobs; ++i) {
            if (!RunJob(client, i))
                return Fail("a job failed");
            if (i + 1 == warmJobs)
                FiguresAtRest(pid, threads, &jobsWarm);
            if ((i + 1) % step == 0 && i + 1 < o.jobs) {
                qsui::ProcessFigures now;
                FiguresAtRest(pid, threads, &now);
                series.push_back(double(now.privateBytes / 1024));
            }
        }
        FiguresAtRest(pid, threads, &afterJobs);
        series.push_back(double(afterJobs.privateBytes / 1024));
        save(L"jobs-private-kib.txt", series);
        AddFlatFigures(figures, Thousands(o.jobs) + " jobs (warm-up " + Thousands(warmJobs) + ")", jobsWarm,
                       afterJobs);
    }
    RtouClientClose(client);
    monitor.Shutdown();

    if (o.json) {
        const std::string extra = "\"requests\":" + std::to_string(rtMonitor.size()) +
                                  ",\"rounds\":" + std::to_string(o.rounds) + ",\"starts\":" +
                                  std::to_string(o.starts) + ",\"boxes\":" + std::to_string(o.boxes) +
                                  ",\"soak\":" + std::to_string(o.soak) + ",\"jobs\":" + std::to_string(o.jobs) + ",\"hops\":" + std::to_string(o.hops) +
                                  ",\"pointer_bits\":" + std::to_string(8 * sizeof(void*));
        std::printf("%s\n", bench::FormatJson(figures, extra).c_str());
    } else {
        std::printf("%d-bit build; %zu round trips per server in %d rounds, %d starts each, %d boxes per command "
                    "each\n",
                    int(8 * sizeof(void*)), rtMonitor.size(), o.rounds, o.starts, o.boxes);
        std::printf("floors: the round trip against %s (other floor: %s); the box in front against %s (other "
                    "floor: %s)\n",
                    kWindowFloor, kEchoFloor, kHookedBoxFloor, kBoxFloor);
        std::printf("%s", bench::FormatTable(figures).c_str());
    }
    return 0;
}
