#include "tools/testrun/kit_run.h"

#include <cstdio>
#include <mutex>
#include <thread>

#include "support/files.h"
#include "support/text.h"
#include "tools/testrun/case_output.h"
#include "tools/testrun/program_process.h"
#include "tools/testrun/run_tally.h"

namespace qstestrun {

namespace {

std::string Seconds(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, seconds < 10 ? "%.1f s" : "%.0f s", seconds);
    return text;
}

const char* Label(CaseOutcome outcome)
{
    switch (outcome) {
    case CaseOutcome::Passed: return "ok       ";
    case CaseOutcome::Skipped: return "skipped  ";
    case CaseOutcome::Failed: break;
    }
    return "FAILED   ";
}

class CLane {
public:
    CLane(int lane, const CSelection& selection, const KitPlaces& places, HANDLE stop, CConsole* console)
        : m_lane(lane), m_selection(selection), m_places(places), m_stop(stop), m_console(console)
    {
    }

    ProgramRun Run(const PlannedRun& planned)
    {
        const TestProgram& program = *planned.program;
        ProgramRun run;
        run.name = planned.name;
        run.program = program.name;
        run.shard = planned.shard;
        run.shards = program.shards;
        run.desktop = program.desktop;

        const std::wstring name = WideFromUtf8(planned.name);
        const std::wstring path = m_places.kit + L"\\" + WideFromUtf8(program.path);
        const std::wstring report = m_places.reports + L"\\" + name + L".xml";
        ::DeleteFileW(report.c_str());
        ProcessRun process;
        process.path = path;
        process.commandLine = qsui::QuoteArgument(path) + L" --gtest_color=no " +
                              qsui::QuoteArgument(L"--gtest_output=xml:" + report);
        const std::string filter = m_selection.CaseFilter(program.name);
        if (filter != "*")
            process.commandLine += L" " + qsui::QuoteArgument(L"--gtest_filter=" + WideFromUtf8(filter));
        process.folder = m_places.workDir;
        if (program.shards > 1)
            process.environment = {{L"GTEST_TOTAL_SHARDS", std::to_wstring(program.shards)},
                                   {L"GTEST_SHARD_INDEX", std::to_wstring(planned.shard)}};
        process.limitMs = static_cast<DWORD>(program.timeoutSeconds) * 1000;
        process.stop = m_stop;

        std::string shard;
        if (program.shards > 1)
            shard = ", shard " + std::to_string(planned.shard + 1) + " of " + std::to_string(program.shards);
        m_console->Write("start    " + planned.name + " (" + (program.desktop ? "desktop, " : "") + "limit " +
                         std::to_string(program.timeoutSeconds) + " s" + shard + ")\n");
        m_console->SetStatus(m_lane, planned.name);

        CHandle log(::CreateFileW((m_places.logs + L"\\" + name + L".log").c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                  nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        COutputReader reader;
        size_t shown = 0;
        const ULONGLONG started = ::GetTickCount64();
        const ProcessOutcome outcome = RunProcess(process, [&](const std::string& line) {
            if (log) {
                DWORD written = 0;
                const std::string text = line + "\r\n";
                ::WriteFile(log.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
            }
            const std::string before = reader.Running();
            reader.Line(line);
            for (; shown < reader.Cases().size(); ++shown)
                ShowCase(planned.name, reader.Cases()[shown]);
            if (reader.Running() != before)
                m_console->SetStatus(m_lane, planned.name + " " + reader.Running());
        });
        run.seconds = static_cast<double>(::GetTickCount64() - started) / 1000.0;

        ProgramEnd end;
        end.started = outcome.started;
        end.startError = "error " + std::to_string(outcome.startError);
        end.timedOut = outcome.timedOut;
        end.interrupted = outcome.stopped;
        end.limitSeconds = program.timeoutSeconds;
        end.exitCode = outcome.exitCode;
        std::string written;
        end.reportWritten = ReadWholeFile(report, &written) && written.find("<testsuites") != std::string::npos;
        FinishRun(&reader, end, &run);
        for (; shown < run.cases.size(); ++shown)
            ShowCase(planned.name, run.cases[shown]);

        const RunTally tally = TallyOf({run});
        std::string done = "done     " + planned.name + ": " + std::to_string(tally.passed) + " passed, " +
                           std::to_string(tally.failed) + " failed";
        if (tally.skipped)
            done += ", " + std::to_string(tally.skipped) + " skipped";
        done += " in " + Seconds(run.seconds) + "\n";
        for (const std::string& left : outcome.leftRunning)
            done += "         " + planned.name + " left " + left + " running: ended\n";
        m_console->Write(done);
        m_console->SetStatus(m_lane, "");
        return run;
    }

private:
    void ShowCase(const std::string& runName, const CaseResult& c)
    {
        std::string line = std::string(Label(c.outcome)) + c.name + " (" + runName + ", " + Seconds(c.seconds) + ")";
        if (c.outcome != CaseOutcome::Passed && !c.why.empty())
            line += ": " + c.why;
        m_console->Write(line + "\n");
    }

    int m_lane;
    const CSelection& m_selection;
    const KitPlaces& m_places;
    HANDLE m_stop;
    CConsole* m_console;
};

}  // namespace

std::vector<ProgramRun> RunKit(const std::vector<PlannedRun>& plan, const CSelection& selection,
                               const KitPlaces& places, int lanes, HANDLE stop, CConsole* console)
{
    CRunQueue queue(plan);
    std::mutex lock;
    std::vector<ProgramRun> runs;
    std::vector<std::thread> threads;
    for (int lane = 0; lane < lanes; ++lane) {
        threads.emplace_back([&, lane] {
            CLane runner(lane, selection, places, stop, console);
            PlannedRun planned;
            try {
                while (::WaitForSingleObject(stop, 0) == WAIT_TIMEOUT && queue.Next(lane, &planned)) {
                    ProgramRun run = runner.Run(planned);
                    std::lock_guard<std::mutex> guard(lock);
                    runs.push_back(std::move(run));
                }
            } catch (const std::exception& e) {
                // Out of memory, most likely: this lane stops, the others
                // go on, and what it did not run is missing from the counts.
                console->Write("qstestrun: lane " + std::to_string(lane) + " stopped: " + e.what() + "\n");
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // The plan's order, whichever lane ended first.
    std::vector<ProgramRun> ordered;
    for (const PlannedRun& planned : plan)
        for (ProgramRun& run : runs)
            if (run.name == planned.name)
                ordered.push_back(std::move(run));
    return ordered;
}

}  // namespace qstestrun
