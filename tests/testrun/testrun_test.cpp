// The test kit's runner as a lab runs it: qstestrun.exe with a kit of its
// own in a temporary folder (qstestrun_sample.exe and a list naming it),
// each case picked by --filter: what the console ends with, its exit
// status, the JUnit and text reports, a program stopped at its time limit
// with the child it started, a program that ended without its report, and
// a child that a program left running.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "support/files.h"
#include "support/text.h"
#include "tools/driver/child_process.h"
#include "tools/driver/paths.h"
#include "tools/driver/temp_files.h"
#include "tools/driver/wait.h"

namespace {

using namespace qsui;

// In the build tree the runner is beside this program; in the kit, at its
// top above bin\.
std::wstring Runner()
{
    // Whether the file exists decides, and nothing checks the path one folder up, so a runner
    // missing from both places shows only when Run tries to start it.
    const std::wstring beside = ProgramPath(L"qstestrun.exe");
    return GetFileAttributesW(beside.c_str()) != INVALID_FILE_ATTRIBUTES ? beside
                                                                         : ProgramPath(L"..\\qstestrun.exe");
}

// Opens the process with SYNCHRONIZE, the one right a wait needs, and waits zero milliseconds: a
// process handle is signalled once the process has ended, so WAIT_TIMEOUT means it still runs. An
// id that cannot be opened counts as not running.
bool IsRunning(DWORD pid)
{
    CHandle process(OpenProcess(SYNCHRONIZE, FALSE, pid));
    return process && WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT;
}

// The id a sample's log says its child has.
DWORD ChildOf(const std::string& log)
{
    // The search minds case, so the "AChild" in the case names that the log also holds is not
    // taken for the sample's own "child 1234" line. Six characters are skipped to reach the
    // number, and stoul stops at the line end. The 0 for a log without such a line is what the
    // callers assert against.
    const size_t at = log.find("child ");
    return at == std::string::npos ? 0 : static_cast<DWORD>(std::stoul(log.substr(at + 6)));
}

// GoogleTest makes a new fixture object for each case, so each has its own folder and manifest and
// finds no reports of an earlier case. SetUp lays out the kit, Run starts the runner on it, and
// Report reads what the runner left under reports.
class RunnerTest : public ::testing::Test {
protected:
    RunnerTest() : m_kit(L"qstestrun-kit") {}

    void SetUp() override
    {
        // The folder has to come first, since CopyFileW does not make it. An assertion that fails
        // directly in SetUp keeps the case's body from running.
        ASSERT_TRUE(CreateDirectoryW((m_kit.Path() + L"\\bin").c_str(), nullptr));
        ASSERT_TRUE(CopyFileW(ProgramPath(L"qstestrun_sample.exe").c_str(),
                              (m_kit.Path() + L"\\bin\\qstestrun_sample.exe").c_str(), FALSE));
        WriteManifest(60);
    }

    // May be called again before Run to replace the manifest. A failed assertion in here leaves
    // only this method, not the case that called it.
    void WriteManifest(int limitSeconds)
    {
        const std::string manifest =
            "{\"version\": \"0.0.1\", \"profile\": \"sample\", \"directory\": \"bin\", \"programs\": ["
            "{\"name\": \"sample\", \"path\": \"bin/qstestrun_sample.exe\", \"shards\": 1, \"timeout\": " +
            std::to_string(limitSeconds) + ", \"desktop\": false}]}";
        ASSERT_TRUE(WriteWholeFile(m_kit.Path() + L"\\qstestrun.json", manifest));
    }

    // The time allowed here has to outlast the limit that the manifest gives the sample; otherwise
    // the runner itself would be cut off before it could stop a hanging program and report it.
    ChildResult Run(const std::wstring& filter, std::vector<std::wstring> more = {})
    {
        std::vector<std::wstring> arguments = {L"--manifest", m_kit.Path() + L"\\qstestrun.json", L"--filter", filter};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return RunChild(Runner(), arguments, 90000 * kWaitScale);
    }

    // The result of the read is not checked here: a missing report shows when the caller's search
    // of the text fails.
    std::string Report(const wchar_t* name)
    {
        std::string text;
        ReadWholeFile(m_kit.Path() + L"\\reports\\" + name, &text);
        return text;
    }

    // Line ends at the very end are taken off first, or the last line would come out empty:
    // "a\r\n1 passed, 0 failed\r\n" gives "1 passed, 0 failed". Text without an inner line end is
    // returned whole.
    static std::string LastLine(const std::string& out)
    {
        std::string text = out;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        const size_t at = text.find_last_of('\n');
        return at == std::string::npos ? text : text.substr(at + 1);
    }

    TempFolder m_kit;
};

TEST_F(RunnerTest, EndsWithTheCountsAndReportsEachCase)
{
    const ChildResult r = Run(L"Sample.Passes:Sample.Fails:Sample.Skips");
    ASSERT_TRUE(r.finished) << r.Describe();
    EXPECT_EQ(r.exitCode, 1u) << "a case failed";
    // The skipped count is there only when something was skipped: the runs below without a skip
    // end with the two other counts alone.
    EXPECT_EQ(LastLine(r.out), "1 passed, 1 failed, 1 skipped") << r.out;
    // The leading line end pins the heading to the start of a line, and the four spaces before "[
    // RUN" pin the indent given to the program's own output.
    EXPECT_NE(r.out.find("\n== failed: Sample.Fails (sample)\n   -- its output:\n    [ RUN      ] Sample.Fails"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("    what the case printed"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nskipped:\n  Sample.Skips (sample): only a lab has what this needs\n"), std::string::npos)
        << r.out;

    const std::string junit = Report(L"junit.xml");
    EXPECT_NE(junit.find("tests=\"3\" failures=\"1\" skipped=\"1\""), std::string::npos) << junit;
    EXPECT_NE(junit.find("<testcase classname=\"Sample\" name=\"Passes\""), std::string::npos) << junit;
    EXPECT_NE(junit.find("<skipped message=\"only a lab has what this needs\"/>"), std::string::npos) << junit;
    EXPECT_NE(junit.find("as it was meant to"), std::string::npos) << junit;
    const std::string report = Report(L"report.txt");
    EXPECT_NE(report.find("Result:    1 passed, 1 failed, 1 skipped"), std::string::npos) << report;
    EXPECT_NE(report.find("Windows:   "), std::string::npos) << report;
    // Version and profile are those that WriteManifest put into the manifest.
    EXPECT_NE(report.find("Kit:       QSMON 0.0.1, sample profile"), std::string::npos) << report;
    std::string log;
    // The log, like the XML below, is named after the program's "name" in the manifest, not after
    // its executable.
    EXPECT_TRUE(ReadWholeFile(m_kit.Path() + L"\\reports\\logs\\sample.log", &log));
    EXPECT_NE(log.find("[ RUN      ] Sample.Passes"), std::string::npos) << "each program's whole output";
    EXPECT_TRUE(ReadWholeFile(m_kit.Path() + L"\\reports\\gtest\\sample.xml", &log)) << "GoogleTest's own report";
}

TEST_F(RunnerTest, ExitsWithZeroWhenNothingFailedAndTellsTheSkips)
{
    const ChildResult r = Run(L"Sample.Passes:Sample.Skips");
    ASSERT_TRUE(r.finished) << r.Describe();
    EXPECT_EQ(r.exitCode, 0u) << r.out;
    EXPECT_EQ(LastLine(r.out), "1 passed, 0 failed, 1 skipped") << r.out;
}

TEST_F(RunnerTest, StopsAProgramAtItsTimeLimitWithTheChildItStarted)
{
    // Long enough for the program to start and reach the case, under the
    // emulated 32-bit Wine too.
    const int limit = 3 * static_cast<int>(kWaitScale);
    // Has to come before Run, to replace the 60 seconds that SetUp wrote.
    WriteManifest(limit);
    const ChildResult r = Run(L"Sample.HangsWithAChild");
    ASSERT_TRUE(r.finished) << r.Describe();
    EXPECT_EQ(r.exitCode, 1u);
    EXPECT_EQ(LastLine(r.out), "0 passed, 1 failed") << r.out;
    EXPECT_NE(r.out.find("== failed: Sample.HangsWithAChild (sample)\n   stopped at its time limit of " +
                         std::to_string(limit) + " s"),
              std::string::npos)
        << r.out;
    std::string log;
    ASSERT_TRUE(ReadWholeFile(m_kit.Path() + L"\\reports\\logs\\sample.log", &log));
    // The sample flushes its output after printing the id, so the line gets out although the
    // program is later stopped in its sleep.
    const DWORD child = ChildOf(log);
    ASSERT_NE(child, 0u) << log;
    EXPECT_TRUE(WaitFor([&] { return !IsRunning(child); }, kProcessWaitMs)) << "the child was ended with its parent";
}

TEST_F(RunnerTest, CountsAProgramThatEndedWithoutItsReportAsAFailure)
{
    // The exit code 0 looks like success, and ExitProcess ends the program before GoogleTest
    // writes its report. The failure therefore has to come from the case that began and never
    // finished, while Sample.Passes, which ran before it, still counts as passed.
    const ChildResult r = Run(L"Sample.Passes:Sample.EndsTheProgramWithStatusZero");
    ASSERT_TRUE(r.finished) << r.Describe();
    EXPECT_EQ(r.exitCode, 1u);
    EXPECT_EQ(LastLine(r.out), "1 passed, 1 failed") << r.out;
    EXPECT_NE(r.out.find("== failed: Sample.EndsTheProgramWithStatusZero (sample)\n"
                         "   the program ended (exit code 0) while this case ran"),
              std::string::npos)
        << r.out;
}

TEST_F(RunnerTest, EndsWhatAProgramLeftRunning)
{
    // The case itself passes, so a child left behind is told on the console and ended but does not
    // turn the exit status to 1.
    const ChildResult r = Run(L"Sample.LeavesAChildRunning");
    ASSERT_TRUE(r.finished) << r.Describe();
    EXPECT_EQ(r.exitCode, 0u) << r.out;
    EXPECT_EQ(LastLine(r.out), "1 passed, 0 failed") << r.out;
    std::string log;
    ASSERT_TRUE(ReadWholeFile(m_kit.Path() + L"\\reports\\logs\\sample.log", &log));
    const DWORD child = ChildOf(log);
    ASSERT_NE(child, 0u) << log;
    // The child is the sample's executable started again, hence its file name here, while "sample"
    // is the program's name in the manifest.
    EXPECT_NE(r.out.find("sample left qstestrun_sample.exe (" + std::to_string(child) + ") running: ended"),
              std::string::npos)
        << r.out;
    EXPECT_TRUE(WaitFor([&] { return !IsRunning(child); }, kProcessWaitMs));
}

TEST_F(RunnerTest, LeavesOutWhatIsExcludedAndRefusesWhatItCannotRun)
{
    // Of the six sample cases the patterns take out Fails, HangsWithAChild,
    // EndsTheProgramWithStatusZero and LeavesAChildRunning. Passes and Skips remain, which gives
    // the counts below.
    const ChildResult left = Run(L"Sample.*", {L"--exclude", L"Sample.Fails:Sample.Hangs*:Sample.Ends*:Sample.*Child*"});
    ASSERT_TRUE(left.finished) << left.Describe();
    EXPECT_EQ(left.exitCode, 0u) << left.out;
    EXPECT_EQ(LastLine(left.out), "1 passed, 0 failed, 1 skipped") << left.out;

    // A pattern without a dot here names the whole program, so excluding it again leaves nothing.
    // Status 2 tells a run that was refused from one with failed cases, which ends with 1.
    const ChildResult none = Run(L"sample", {L"--exclude", L"sample"});
    EXPECT_EQ(none.exitCode, 2u) << none.out << none.err;
    EXPECT_NE(none.err.find("the patterns leave no program to run"), std::string::npos) << none.err;
    const ChildResult lanes = Run(L"sample", {L"--lanes", L"0"});
    EXPECT_EQ(lanes.exitCode, 2u) << lanes.err;
    // Overwrites the good manifest with one that breaks off after a name, so any run that needs
    // the kit has to come before this.
    ASSERT_TRUE(WriteWholeFile(m_kit.Path() + L"\\qstestrun.json", std::string("{\"version\": ")));
    const ChildResult broken = Run(L"sample");
    EXPECT_EQ(broken.exitCode, 2u) << broken.err;
    EXPECT_NE(broken.err.find("not a JSON object"), std::string::npos) << broken.err;
}

}  // namespace
