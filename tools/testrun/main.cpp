// qstestrun: runs the test kit's programs on the machine it is unpacked on,
// and writes what a lab sends back (kit_run.h, run_report.h).
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/text.h"
#include "tools/driver/paths.h"
#include "tools/testrun/console.h"
#include "tools/testrun/junit_report.h"
#include "tools/testrun/kit_run.h"
#include "tools/testrun/manifest.h"
#include "tools/testrun/options.h"
#include "tools/testrun/run_report.h"
#include "tools/testrun/run_tally.h"
#include "tools/testrun/system_facts.h"

namespace {

using namespace qstestrun;

// Exit statuses: every case that ran passed (skips are reported, not
// failed); a case failed or the run was stopped; the command line or the
// kit is wrong.
constexpr int kAllPassed = 0;
constexpr int kFailed = 1;
constexpr int kUsageError = 2;

// Set by Ctrl+C or Ctrl+Break: the running programs end, no more start.
HANDLE g_stop = nullptr;

BOOL WINAPI OnConsoleControl(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    ::SetEvent(g_stop);
    return TRUE;
}

int Fail(int status, const std::string& message)
{
    const std::string text = "qstestrun: " + message + "\n";
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return status;
}

std::wstring FullPath(const std::wstring& path)
{
    wchar_t full[MAX_PATH * 4];
    const DWORD n = ::GetFullPathNameW(path.c_str(), MAX_PATH * 4, full, nullptr);
    return n > 0 && n < MAX_PATH * 4 ? std::wstring(full, n) : path;
}

std::wstring FolderOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

bool MakeFolder(const std::wstring& folder)
{
    return ::CreateDirectoryW(folder.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS;
}

// Makes one of the runner's own folders of the reports, and empties it of
// the files of that kind an earlier run left.
bool FreshFolder(const std::wstring& folder, const wchar_t* pattern)
{
    if (!MakeFolder(folder))
        return false;
    WIN32_FIND_DATAW found = {};
    CFindHandle search(::FindFirstFileW((folder + L"\\" + pattern).c_str(), &found));
    if (search) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                ::DeleteFileW((folder + L"\\" + found.cFileName).c_str());
        } while (::FindNextFileW(search.Get(), &found));
    }
    return true;
}

bool WriteText(const std::wstring& path, const std::string& text, bool windowsLineEnds)
{
    std::string bytes;
    for (char c : text)
        bytes += c == '\n' && windowsLineEnds ? std::string("\r\n") : std::string(1, c);
    return WriteWholeFile(path, bytes);
}

std::string LocalTime()
{
    SYSTEMTIME now = {};
    ::GetLocalTime(&now);
    char text[64];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u (local time)", now.wYear, now.wMonth, now.wDay,
                  now.wHour, now.wMinute, now.wSecond);
    return text;
}

std::string ListLine(const TestProgram& program, bool runs)
{
    char text[160];
    std::snprintf(text, sizeof text, "%-40s %2d shard%s, limit %5d s%s%s\n", program.name.c_str(), program.shards,
                  program.shards == 1 ? " " : "s", program.timeoutSeconds, program.desktop ? ", desktop" : "",
                  runs ? "" : ", left out");
    return text;
}

int Run(const std::vector<std::wstring>& arguments)
{
    Options options;
    std::wstring error;
    if (!ParseOptions(arguments, &options, &error))
        return Fail(kUsageError, Utf8(error) + " (qstestrun --help tells the options)");
    if (options.help) {
        DWORD written = 0;
        ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), kUsage, static_cast<DWORD>(std::strlen(kUsage)), &written,
                    nullptr);
        return kAllPassed;
    }

    const std::wstring manifestPath =
        FullPath(options.manifest.empty() ? qsui::ProgramPath(L"qstestrun.json") : options.manifest);
    std::string text;
    Manifest manifest;
    std::string problem;
    if (!ReadWholeFile(manifestPath, &text, 1u << 20))
        return Fail(kUsageError, "cannot read the kit's list of programs, " + Utf8(manifestPath));
    if (!ReadManifest(text, &manifest, &problem))
        return Fail(kUsageError, Utf8(manifestPath) + ": " + problem);

    CSelection selection;
    for (const std::wstring& filter : options.filters)
        selection.AddFilter(Utf8(filter));
    for (const std::wstring& exclusion : options.exclusions)
        selection.AddExclusions(Utf8(exclusion));
    for (const std::wstring& file : options.excludeFiles) {
        std::string list;
        if (!ReadWholeFile(file, &list, 1u << 20))
            return Fail(kUsageError, "cannot read " + Utf8(file));
        selection.AddExclusions(list);
    }
    std::vector<const TestProgram*> chosen;
    std::string listing;
    for (const TestProgram& program : manifest.programs) {
        const bool runs = selection.Runs(program.name);
        listing += ListLine(program, runs);
        if (runs)
            chosen.push_back(&program);
    }
    CConsole console(options.lanes);
    if (options.list) {
        console.Write(listing);
        return kAllPassed;
    }
    if (chosen.empty())
        return Fail(kUsageError, "the patterns leave no program to run");

    // The programs' own environment: no GoogleTest settings of whoever
    // started the runner.
    for (const wchar_t* name : {L"GTEST_FILTER", L"GTEST_OUTPUT", L"GTEST_TOTAL_SHARDS", L"GTEST_SHARD_INDEX",
                                L"GTEST_REPEAT", L"GTEST_SHUFFLE", L"GTEST_BRIEF"})
        ::SetEnvironmentVariableW(name, nullptr);

    KitPlaces places;
    places.kit = FolderOf(manifestPath);
    places.workDir = places.kit + L"\\" + WideFromUtf8(manifest.directory);
    const std::wstring out = FullPath(options.out.empty() ? places.kit + L"\\reports" : options.out);
    places.logs = out + L"\\logs";
    places.reports = out + L"\\gtest";
    if (!MakeFolder(out) || !FreshFolder(places.logs, L"*.log") || !FreshFolder(places.reports, L"*.xml"))
        return Fail(kUsageError, "cannot make the reports' folder " + Utf8(out));
    console.CopyTo(out + L"\\qstestrun.log");

    const std::vector<PlannedRun> plan = PlanRuns(chosen);
    ReportFacts facts;
    facts.kit = "QSMON " + manifest.version + ", " + manifest.profile + " profile (" +
                std::to_string(sizeof(void*) * 8) + "-bit programs)";
    facts.started = LocalTime();
    facts.selection = selection.Describe();
    ReadSystemFacts(&facts);
    console.Write("qstestrun: " + facts.kit + ": " + std::to_string(chosen.size()) + " programs in " +
                  std::to_string(plan.size()) + " runs, " + std::to_string(options.lanes) + " lane" +
                  (options.lanes == 1 ? "" : "s") + (facts.selection.empty() ? "" : "; " + facts.selection) + "\n");
    console.Write("qstestrun: " + facts.windows + (facts.wine.empty() ? "" : ", under " + facts.wine) + "; " +
                  facts.display + "\n");
    console.Write("qstestrun: reports go to " + Utf8(out) + "\n");

    CHandle stop(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!stop)
        return Fail(kFailed, "cannot make an event");
    g_stop = stop.Get();
    ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
    const ULONGLONG started = ::GetTickCount64();
    const std::vector<ProgramRun> runs = RunKit(plan, selection, places, options.lanes, stop.Get(), &console);
    facts.interrupted = ::WaitForSingleObject(stop.Get(), 0) == WAIT_OBJECT_0 || runs.size() < plan.size();
    const ULONGLONG seconds = (::GetTickCount64() - started + 500) / 1000;
    facts.run = std::to_string(seconds) + " s, " + std::to_string(options.lanes) + " lane" +
                (options.lanes == 1 ? "" : "s");

    const std::string summary = SummaryText(runs);
    if (!WriteText(out + L"\\junit.xml", JunitReport("qstestrun " + manifest.profile, runs), false) ||
        !WriteText(out + L"\\report.txt", TextReport(facts, runs), true))
        console.Write("qstestrun: cannot write the reports in " + Utf8(out) + "\n");
    if (facts.interrupted)
        console.Write("\nqstestrun: the run was stopped before its end: " + std::to_string(plan.size() - runs.size()) +
                      " runs did not start\n");
    console.Write(summary);
    return TallyOf(runs).failed == 0 && !facts.interrupted ? kAllPassed : kFailed;
}

// Started from Explorer, the runner has a console window of its own, which
// closes as it ends: it then waits for Enter, so that its last lines can be
// read. From a prompt, or with its input from elsewhere, it does not wait.
void HoldOwnConsole()
{
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0, processes[2] = {};
    if (!::GetConsoleMode(input, &mode) || ::GetConsoleProcessList(processes, 2) != 1)
        return;
    const char prompt[] = "\nqstestrun: press Enter to close this window\n";
    DWORD done = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), prompt, static_cast<DWORD>(sizeof prompt - 1), &done, nullptr);
    wchar_t line[64];
    ::ReadConsoleW(input, line, 64, &done, nullptr);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    std::vector<std::wstring> arguments(argv + 1, argv + argc);
    int status = kFailed;
    try {
        status = Run(arguments);
    } catch (const std::exception& e) {
        status = Fail(kFailed, std::string("stopped: ") + e.what());
    }
    HoldOwnConsole();
    return status;
}
