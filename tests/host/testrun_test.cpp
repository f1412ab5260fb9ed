// The test kit runner's plain logic (tools/testrun): its reading of the
// kit's list of programs, of its command line and of GoogleTest's output as
// it comes, what a program's end counts as, which cases the patterns
// select, the order the lanes take the runs in, and its reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/testrun/case_output.h"
#include "tools/testrun/junit_report.h"
#include "tools/testrun/manifest.h"
#include "tools/testrun/options.h"
#include "tools/testrun/program_result.h"
#include "tools/testrun/run_queue.h"
#include "tools/testrun/run_report.h"
#include "tools/testrun/run_tally.h"
#include "tools/testrun/selection.h"

namespace {

using namespace qstestrun;

// ---------------------------------------------------------------------------
// The kit's list of programs.

std::string ManifestWith(const std::string& program)
{
    // The argument is the raw text between the brackets: empty for a list without programs, or
    // several entries with commas between them.
    return "{\"version\": \"5.5.0\", \"profile\": \"extended\", \"directory\": \"bin\", \"programs\": [" + program +
           "]}";
}

// A good entry that the refusal test spoils one field at a time. That test finds a value by the
// quoted name, a colon and one space, and ends it at the next comma or brace, so keep this spacing
// and use no value that holds either character.
const char kProgram[] = "{\"name\": \"notices_test\", \"path\": \"bin/notices_test.exe\", \"shards\": 3, "
                        "\"timeout\": 220, \"desktop\": true}";

TEST(TestKitManifest, ReadsEachProgramWithItsShardsLimitAndDesktop)
{
    Manifest manifest;
    std::string error;
    const std::string second = "{\"name\": \"startup_inprocess_test\", \"path\": \"bin/recording/s.exe\", "
                               "\"shards\": 1, \"timeout\": 60, \"desktop\": false}";
    // The paths are written with forward slashes and expected back with backslashes, as Windows
    // programs are started with them.
    ASSERT_TRUE(ReadManifest(ManifestWith(std::string(kProgram) + "," + second), &manifest, &error)) << error;
    EXPECT_EQ(manifest.version, "5.5.0");
    EXPECT_EQ(manifest.profile, "extended");
    EXPECT_EQ(manifest.directory, "bin");
    // ASSERT, since the lines below index the list.
    ASSERT_EQ(manifest.programs.size(), 2u);
    const TestProgram& notices = manifest.programs[0];
    EXPECT_EQ(notices.name, "notices_test");
    EXPECT_EQ(notices.path, "bin\\notices_test.exe");
    EXPECT_EQ(notices.shards, 3);
    EXPECT_EQ(notices.timeoutSeconds, 220);
    EXPECT_TRUE(notices.desktop);
    EXPECT_EQ(manifest.programs[1].path, "bin\\recording\\s.exe");
    EXPECT_FALSE(manifest.programs[1].desktop);
}

struct BadManifest {
    const char* what;
    std::string text;
};

TEST(TestKitManifest, RefusesWhatItCannotRun)
{
    // Returns a manifest whose one program has the value of one field replaced, working on a new
    // copy of kProgram each time. The value is raw JSON, so text brings its own quotes. The field
    // has to occur in kProgram, as the search is not checked.
    const auto with = [](const std::string& field, const std::string& value) {
        std::string program = kProgram;
        const size_t at = program.find("\"" + field + "\": ");
        // The 4 skips the two quotes, the colon and the space: for shards, 6 + 4 = 10 characters
        // from the opening quote to the value.
        const size_t start = at + field.size() + 4;
        // desktop is the last field, so its value ends at the brace and not at a comma.
        const size_t end = program.find_first_of(",}", start);
        return ManifestWith(program.replace(start, end - start, value));
    };
    // The paths have to stay below the kit: a step up, a drive, a leading slash and an empty part
    // are each refused. A dot marks a case pattern in a selection and sets off the shard number in
    // a run's name, and a star is a wildcard, so a program's name may hold neither.
    const BadManifest cases[] = {
        {"not JSON", "{\"version\": "},
        {"no programs", ManifestWith("")},
        {"no version", "{\"profile\": \"extended\", \"directory\": \"bin\", \"programs\": [" + std::string(kProgram) + "]}"},
        {"a folder above the kit", "{\"version\": \"1\", \"profile\": \"p\", \"directory\": \"..\", \"programs\": [" +
                                       std::string(kProgram) + "]}"},
        {"a path above the kit", with("path", "\"bin/../../x.exe\"")},
        {"an absolute path", with("path", "\"C:\\\\x.exe\"")},
        {"a rooted path", with("path", "\"/x.exe\"")},
        {"an empty part", with("path", "\"bin//x.exe\"")},
        {"no shards", with("shards", "0")},
        {"too many shards", with("shards", "65")},
        {"no time limit", with("timeout", "0")},
        {"a limit as text", with("timeout", "\"60\"")},
        {"desktop as a number", with("desktop", "1")},
        {"a name with a dot", with("name", "\"notices.test\"")},
        {"a name with a star", with("name", "\"notices*\"")},
        {"the same program twice", ManifestWith(std::string(kProgram) + "," + kProgram)},
    };
    for (const BadManifest& c : cases) {
        Manifest manifest;
        std::string error;
        EXPECT_FALSE(ReadManifest(c.text, &manifest, &error)) << c.what;
        // The reader also has to say why, not just refuse.
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

// ---------------------------------------------------------------------------
// The command line.

TEST(TestRunOptions, ReadsEveryOptionInAnyOrder)
{
    Options options;
    std::wstring error;
    // A repeated option adds to its list in the order given. "a:b" stays one entry here; taking it
    // apart at the colon is left to the selection.
    ASSERT_TRUE(ParseOptions({L"--lanes", L"3", L"--filter", L"a:b", L"--exclude", L"c", L"--filter", L"d",
                              L"--exclude-file", L"x.txt", L"--out", L"r", L"--manifest", L"m.json", L"--list"},
                             &options, &error));
    EXPECT_EQ(options.lanes, 3);
    EXPECT_EQ(options.filters, (std::vector<std::wstring>{L"a:b", L"d"}));
    EXPECT_EQ(options.exclusions, std::vector<std::wstring>{L"c"});
    EXPECT_EQ(options.excludeFiles, std::vector<std::wstring>{L"x.txt"});
    EXPECT_EQ(options.out, L"r");
    EXPECT_EQ(options.manifest, L"m.json");
    EXPECT_TRUE(options.list);
    EXPECT_FALSE(options.help);

    Options defaults;
    ASSERT_TRUE(ParseOptions({}, &defaults, &error));
    // Two lanes without any option; the values that the test below refuses, 0 and 9, lie on either
    // side of the range.
    EXPECT_EQ(defaults.lanes, 2);
    EXPECT_TRUE(defaults.filters.empty());
    EXPECT_TRUE(defaults.out.empty());
}

TEST(TestRunOptions, NamesTheFirstMistake)
{
    // The message has to name the option when its value is missing, empty or out of range, but the
    // value itself when it is no number, as with "two". In the last row --list is right and
    // --lanes lacks its value.
    const struct {
        std::vector<std::wstring> arguments;
        const wchar_t* named;
    } cases[] = {
        {{L"--lanes", L"0"}, L"--lanes"},    {{L"--lanes", L"9"}, L"--lanes"},      {{L"--lanes", L"two"}, L"two"},
        {{L"--filter"}, L"--filter"},        {{L"--out", L""}, L"--out"},           {{L"--verbose"}, L"--verbose"},
        {{L"notices_test"}, L"notices_test"}, {{L"--list", L"--lanes"}, L"--lanes"},
    };
    for (const auto& c : cases) {
        Options options;
        std::wstring error;
        EXPECT_FALSE(ParseOptions(c.arguments, &options, &error)) << c.arguments.size();
        // Only the named word is looked for, so the wording around it may change.
        EXPECT_NE(error.find(c.named), std::wstring::npos) << std::string(error.begin(), error.end());
    }
}

// ---------------------------------------------------------------------------
// Patterns.

TEST(TestRunPatterns, MatchAsGoogleTestsDo)
{
    // A pattern has to cover the whole name: "exact" does not match "exactly", and "?" stands for
    // exactly one character, so notices_tes? refuses notices_tests. The dot is an ordinary
    // character. In "aXbYbZc" the matcher has to find a split where c comes last, whichever b the
    // middle star stops at.
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*", "anything", true},
        {"*", "", true},
        {"Access.*", "Access.ARemoteClientIsRejected", true},
        {"Access.*", "AccessX.A", false},
        {"*.Rejected", "Access.Rejected", true},
        {"hardening_*", "hardening_soak_test", true},
        {"hardening_*", "notices_test", false},
        {"notices_tes?", "notices_test", true},
        {"notices_tes?", "notices_tests", false},
        {"*Profile*/1", "Profiles/ProfileResources.ManifestNamesTheProfilesArchitecture/1", true},
        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYbZ", false},
        {"exact", "exact", true},
        {"exact", "exactly", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesPattern(c.pattern, c.name), c.matches) << c.pattern << " against " << c.name;
}

TEST(TestRunPatterns, AListTakesSeparatorsLinesAndComments)
{
    // Colons, tabs and line ends of either kind all separate patterns, and a # drops the rest of
    // its line, with the spaces before it. The four patterns come out in the order of the text.
    const std::string file = "# left out on this lab's machines\n"
                             "Access.*   # needs a second account\r\n"
                             "\n"
                             "hardening_soak_test:notices_test\tViewer*.*\n";
    EXPECT_EQ(PatternsOf(file),
              (std::vector<std::string>{"Access.*", "hardening_soak_test", "notices_test", "Viewer*.*"}));
    EXPECT_TRUE(PatternsOf("# nothing\n\n").empty());
}

struct SelectionCase {
    const char* filter;
    const char* exclude;
    const char* program;
    bool runs;
    // The GoogleTest filter expected for the program; checked only when runs is true, and empty in
    // the other rows.
    const char* caseFilter;
};

TEST(TestRunSelection, TakesProgramsAndCasesAndLeavesOutWhatIsExcluded)
{
    // A pattern with a dot selects cases and one without selects programs. With
    // "spine_test:Access.*" spine_test runs whole, so its filter is "*", while trace_test runs
    // only Access.*. A minus starts the exclusions inside a filter, as in GoogleTest, and may come
    // first: "-Access.*" gives "*-Access.*". An exclusion wins over a filter that takes the same
    // program.
    const SelectionCase cases[] = {
        {"", "", "notices_test", true, "*"},
        {"notices_*", "", "notices_test", true, "*"},
        {"notices_*", "", "spine_test", false, ""},
        {"Access.*:Soak.*", "", "spine_test", true, "Access.*:Soak.*"},
        {"spine_test:Access.*", "", "spine_test", true, "*"},
        {"spine_test:Access.*", "", "trace_test", true, "Access.*"},
        {"", "spine_test", "spine_test", false, ""},
        {"", "spine_test", "trace_test", true, "*"},
        {"", "Access.*:Soak.Mixed", "trace_test", true, "*-Access.*:Soak.Mixed"},
        {"-Access.*", "", "trace_test", true, "*-Access.*"},
        {"trace_test-Trace.*", "", "trace_test", true, "*-Trace.*"},
        {"trace_test-spine_test", "", "spine_test", false, ""},
        {"Trace.*", "Trace.Big", "trace_test", true, "Trace.*-Trace.Big"},
        {"hardening_*", "hardening_soak_test", "hardening_soak_test", false, ""},
    };
    for (const SelectionCase& c : cases) {
        CSelection selection;
        // An empty column means that the option was not given, so nothing is added for it.
        if (*c.filter)
            selection.AddFilter(c.filter);
        if (*c.exclude)
            selection.AddExclusions(c.exclude);
        const std::string what = std::string("filter \"") + c.filter + "\", exclude \"" + c.exclude + "\", " + c.program;
        EXPECT_EQ(selection.Runs(c.program), c.runs) << what;
        // A program that does not run needs no case filter, so none is asked for.
        if (c.runs)
            EXPECT_EQ(selection.CaseFilter(c.program), c.caseFilter) << what;
    }
}

TEST(TestRunSelection, DescribesWhatWasAskedFor)
{
    CSelection none;
    EXPECT_EQ(none.Describe(), "");
    CSelection some;
    some.AddFilter("notices_test:Access.*");
    some.AddExclusions("Access.B:spine_test");
    // The exclusions were added as "Access.B:spine_test" but are described with the programs
    // before the cases.
    EXPECT_EQ(some.Describe(), "only notices_test:Access.*; left out spine_test:Access.B");
}

// ---------------------------------------------------------------------------
// GoogleTest's output as it comes.

COutputReader ReadLines(const std::vector<std::string>& lines)
{
    // Feeds the lines as they would arrive and does not call End, so a case without a result line
    // is still open in the reader that is returned.
    COutputReader reader;
    for (const std::string& line : lines)
        reader.Line(line);
    return reader;
}

// One run with the shapes that are hard to read: a skip whose reason takes several lines, a failed
// case with its parameter printed after its name, a result that follows a program's own text on
// the same line, and a summary that repeats the result tags for cases already counted.
const std::vector<std::string> kOutput = {
    "Running main() from gtest_main.cc",
    "[==========] Running 4 tests from 2 test suites.",
    "[----------] 2 tests from Access",
    "[ RUN      ] Access.Passes",
    "some output of its own",
    "[       OK ] Access.Passes (12 ms)",
    "[ RUN      ] Access.Skips",
    "../../../../tests/hardening/access_test.cpp:186: Skipped",
    "no client of another identity can be made here:",
    "  a thread cannot take that identity",
    "",
    "[  SKIPPED ] Access.Skips (3 ms)",
    "[----------] 2 tests from Profiles/Table",
    "[ RUN      ] Profiles/Table.Fails/1",
    "../../x.cpp:5: Failure",
    "Expected equality",
    "[  FAILED  ] Profiles/Table.Fails/1, where GetParam() = 4-byte object <01-00 00-00> (1500 ms)",
    "[ RUN      ] Profiles/Table.LeavesItsLineOpen",
    "a line without its end[       OK ] Profiles/Table.LeavesItsLineOpen (2 ms)",
    "[==========] 4 tests from 2 test suites ran. (1600 ms total)",
    "[  PASSED  ] 2 tests.",
    "[  SKIPPED ] 1 test, listed below:",
    "[  SKIPPED ] Access.Skips",
    "[  FAILED  ] 1 test, listed below:",
    "[  FAILED  ] Profiles/Table.Fails/1, where GetParam() = 4-byte object <01-00 00-00>",
};

TEST(TestRunOutput, ReadsEachCaseOnceWithItsResultTimeAndOutput)
{
    COutputReader reader = ReadLines(kOutput);
    // Nothing runs any more, as each RUN line has had its result.
    EXPECT_EQ(reader.Running(), "");
    const std::vector<CaseResult>& cases = reader.Cases();
    ASSERT_EQ(cases.size(), 4u) << "the summary at the end names cases again";
    EXPECT_EQ(cases[0].name, "Access.Passes");
    EXPECT_EQ(cases[0].outcome, CaseOutcome::Passed);
    // GoogleTest prints milliseconds and the result holds seconds: 12 ms is 0.012.
    EXPECT_DOUBLE_EQ(cases[0].seconds, 0.012);
    EXPECT_TRUE(cases[0].lines.empty()) << "a passed case keeps no output";

    EXPECT_EQ(cases[1].outcome, CaseOutcome::Skipped);
    // The line with the source position is dropped, and the lines of the reason are joined by
    // single spaces without their indent or the empty line.
    EXPECT_EQ(cases[1].why, "no client of another identity can be made here: a thread cannot take that identity");

    EXPECT_EQ(cases[2].name, "Profiles/Table.Fails/1");
    EXPECT_EQ(cases[2].outcome, CaseOutcome::Failed);
    EXPECT_DOUBLE_EQ(cases[2].seconds, 1.5);
    // The RUN line, two lines of output and the FAILED line: a failed case keeps its output
    // together with the lines around it.
    ASSERT_EQ(cases[2].lines.size(), 4u);
    EXPECT_EQ(cases[2].lines.front(), "[ RUN      ] Profiles/Table.Fails/1");
    EXPECT_EQ(cases[2].lines[1], "../../x.cpp:5: Failure");
    // rfind from position 0 asks whether the line begins with this text; the parameter and the
    // time follow it.
    EXPECT_EQ(cases[2].lines.back().rfind("[  FAILED  ] Profiles/Table.Fails/1", 0), 0u);

    EXPECT_EQ(cases[3].name, "Profiles/Table.LeavesItsLineOpen");
    EXPECT_EQ(cases[3].outcome, CaseOutcome::Passed) << "its result came after its own open line";
}

TEST(TestRunOutput, TellsTheCaseThatRunsAndFailsItWhenTheProgramStops)
{
    COutputReader reader = ReadLines({"[ RUN      ] Soak.Long", "request 1 of 10000"});
    EXPECT_EQ(reader.Running(), "Soak.Long");
    // End closes the case that is still open as failed, with the given text as its reason. There
    // is no result line then, so only the two lines read are kept.
    reader.End("stopped at its time limit of 240 s");
    ASSERT_EQ(reader.Cases().size(), 1u);
    EXPECT_EQ(reader.Cases()[0].outcome, CaseOutcome::Failed);
    EXPECT_EQ(reader.Cases()[0].why, "stopped at its time limit of 240 s");
    EXPECT_EQ(reader.Cases()[0].lines, (std::vector<std::string>{"[ RUN      ] Soak.Long", "request 1 of 10000"}));

    // A new RUN line while a case is open closes that case as failed; no call of End is needed for
    // it.
    COutputReader next = ReadLines({"[ RUN      ] A.First", "[ RUN      ] A.Second", "[       OK ] A.Second (1 ms)"});
    ASSERT_EQ(next.Cases().size(), 2u);
    EXPECT_EQ(next.Cases()[0].outcome, CaseOutcome::Failed) << "a case without a result";
    EXPECT_EQ(next.Cases()[1].outcome, CaseOutcome::Passed);
}

TEST(TestRunOutput, KeepsTheBeginningAndTheEndOfALongFailure)
{
    COutputReader reader;
    reader.Line("[ RUN      ] Soak.Long");
    // Has to stay well above kKeptLines, or nothing would be left out.
    const size_t printed = 10000;
    for (size_t i = 1; i <= printed; ++i)
        reader.Line("line " + std::to_string(i));
    reader.Line("[  FAILED  ] Soak.Long (9 ms)");
    ASSERT_EQ(reader.Cases().size(), 1u);
    const CaseResult& c = reader.Cases()[0];
    ASSERT_EQ(c.lines.size(), COutputReader::kKeptLines);
    // The case has printed + 2 lines, as its RUN and FAILED lines count too; all but kKeptLines of
    // them are left out.
    EXPECT_EQ(c.linesLeftOut, printed + 2 - COutputReader::kKeptLines);
    EXPECT_EQ(c.lines.front(), "[ RUN      ] Soak.Long");
    // Index 0 holds the RUN line, so in the first half the index equals the number of the printed
    // line, and this is the last line before the gap.
    EXPECT_EQ(c.lines[COutputReader::kKeptLines / 2 - 1], "line " + std::to_string(COutputReader::kKeptLines / 2 - 1));
    // The second half ends with the last printed line and then the result, so the failure's end is
    // kept whatever its length.
    EXPECT_EQ(c.lines[COutputReader::kKeptLines - 2], "line " + std::to_string(printed));
    EXPECT_EQ(c.lines.back(), "[  FAILED  ] Soak.Long (9 ms)");
}

// ---------------------------------------------------------------------------
// What a program's end counts as.

struct EndCase {
    // Names the row in the messages of a failed check.
    const char* what;
    std::vector<std::string> output;
    ProgramEnd end;
    std::vector<std::string> failed;  // the failed cases, in order
    const char* why;                  // of the last failed case, in part
};

// A program that started and ended by itself, with its report unless told otherwise. The rows for
// a time limit, an interruption and a failed start change the result afterwards.
ProgramEnd Ended(unsigned long exitCode, bool report = true)
{
    ProgramEnd end;
    end.exitCode = exitCode;
    end.reportWritten = report;
    // The rows below expect this number in the text "time limit of 60 s".
    end.limitSeconds = 60;
    return end;
}

TEST(TestRunProgramEnd, CountsAProgramThatEndedBadlyAsAFailure)
{
    const std::vector<std::string> passed = {"[ RUN      ] A.B", "[       OK ] A.B (1 ms)"};
    const std::vector<std::string> failed = {"[ RUN      ] A.B", "[  FAILED  ] A.B (1 ms)"};
    const std::vector<std::string> running = {"[ RUN      ] A.B", "half way"};
    // The exit code is 1 here too, but the expected reason is the time limit, so the flag has to
    // come before the code; the same holds for interrupted.
    ProgramEnd timedOut = Ended(1);
    timedOut.timedOut = true;
    ProgramEnd interrupted = Ended(1);
    interrupted.interrupted = true;
    // Exit code 0 without a report would otherwise read as a missing report; the start error has
    // to be the reason given.
    ProgramEnd notStarted = Ended(0, false);
    notStarted.started = false;
    notStarted.startError = "error 2";
    // Exit code 1 is explained by a failed case and adds nothing, but after passing cases it
    // becomes a failure of its own under the name "t (the program)". When a case was still
    // running, that case takes the blame instead. Code 1 is written in decimal and Windows
    // exception codes such as 0xC0000005, an access violation, in hexadecimal.
    const EndCase cases[] = {
        {"passed", passed, Ended(0), {}, ""},
        {"a failed case and status 1", failed, Ended(1), {"A.B"}, ""},
        {"status 1 after passing cases", passed, Ended(1), {"t (the program)"}, "ended with exit code 1"},
        {"a crash after its cases", passed, Ended(0xC0000005), {"t (the program)"}, "0xC0000005"},
        {"status 0 without its report", passed, Ended(0, false), {"t (the program)"}, "wrote no GoogleTest report"},
        {"ended from outside within a case", running, Ended(0, false), {"A.B"}, "while this case ran"},
        {"crashed within a case", running, Ended(0xC0000409), {"A.B"}, "0xC0000409"},
        {"its time limit within a case", running, timedOut, {"A.B"}, "time limit of 60 s"},
        {"its time limit between cases", passed, timedOut, {"t (the program)"}, "time limit of 60 s"},
        {"interrupted", running, interrupted, {"A.B"}, "interrupted"},
        {"not started", {}, notStarted, {"t (the program)"}, "did not start: error 2"},
    };
    for (const EndCase& c : cases) {
        COutputReader reader = ReadLines(c.output);
        ProgramRun run;
        run.name = "t";
        // Closes the open case, judges the end and puts the cases into run. The name has to be set
        // before, since the failure of the program itself is named after it.
        FinishRun(&reader, c.end, &run);
        std::vector<std::string> names;
        std::string why;
        for (const CaseResult& r : run.cases) {
            if (r.outcome == CaseOutcome::Failed) {
                names.push_back(r.name);
                // Overwritten by each failed case, so the last one's reason remains.
                why = r.why;
            }
        }
        EXPECT_EQ(names, c.failed) << c.what;
        // An empty expected text is found in any reason, so the rows with "" check only the names.
        EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
    }
}

// ---------------------------------------------------------------------------
// The lanes' order.

TEST(TestRunQueue, GivesTheDesktopRunsToLaneZeroAloneLongestFirst)
{
    // The fields are name, path, shards, time limit in seconds and desktop. The plan is made from
    // pointers into this array.
    const TestProgram programs[] = {
        {"short_desktop", "bin\\a.exe", 1, 60, true},
        {"long_desktop", "bin\\b.exe", 2, 220, true},
        {"short", "bin\\c.exe", 1, 60, false},
        {"long", "bin\\d.exe", 1, 300, false},
    };
    std::vector<const TestProgram*> chosen;
    for (const TestProgram& p : programs)
        chosen.push_back(&p);
    const std::vector<PlannedRun> plan = PlanRuns(chosen);
    // The plan keeps the order of the programs and gives one run for each shard: 1 + 2 + 1 + 1 =
    // 5. Sorting is left to the queue.
    ASSERT_EQ(plan.size(), 5u);
    EXPECT_EQ(plan[1].name, "long_desktop.0");
    EXPECT_EQ(plan[2].name, "long_desktop.1");
    EXPECT_EQ(plan[2].shard, 1);
    EXPECT_EQ(plan[0].name, "short_desktop") << "a program of one shard has the program's name";

    CRunQueue queue(plan);
    PlannedRun run;
    // Lane 1 gets the run with the 300 s limit before the one with 60 s, though the plan holds
    // them the other way round; the time limit serves as the length.
    ASSERT_TRUE(queue.Next(1, &run));
    EXPECT_EQ(run.name, "long");
    ASSERT_TRUE(queue.Next(1, &run));
    EXPECT_EQ(run.name, "short");
    EXPECT_FALSE(queue.Next(1, &run)) << "another lane never takes a desktop run";
    // The shards of one program have the same limit of 220 s and keep their order; the desktop run
    // of 60 s follows them.
    const char* const lane0[] = {"long_desktop.0", "long_desktop.1", "short_desktop"};
    for (const char* name : lane0) {
        ASSERT_TRUE(queue.Next(0, &run));
        EXPECT_EQ(run.name, name);
    }
    // Lane 1 has already taken the two other runs, so nothing is left for lane 0 either.
    EXPECT_FALSE(queue.Next(0, &run));

    // A fresh queue, since taking a run removes it. Here "long" with 300 s comes after
    // "short_desktop" with 60 s: for lane 0 the desktop counts before the length.
    CRunQueue alone(plan);
    std::vector<std::string> order;
    while (alone.Next(0, &run))
        order.push_back(run.name);
    EXPECT_EQ(order, (std::vector<std::string>{"long_desktop.0", "long_desktop.1", "short_desktop", "long", "short"}))
        << "one lane runs the desktop runs, then the others";

    CRunQueue closed(plan);
    closed.Close();
    // A closed queue gives out nothing, even with all five runs still waiting.
    EXPECT_FALSE(closed.Next(0, &run));
}

// ---------------------------------------------------------------------------
// The reports.

std::vector<ProgramRun> SampleRuns()
{
    // The reports' tests share these two runs: the four cases of kOutput, and a program that
    // crashed within its only case. Together that is 2 passed, 2 failed and 1 skipped. Changing
    // either run changes the counts and texts expected below.
    COutputReader reader = ReadLines(kOutput);
    ProgramRun run;
    run.name = "access_test.1";
    run.program = "access_test";
    run.seconds = 2.5;
    FinishRun(&reader, Ended(1), &run);
    // The markup characters have to be escaped in XML, \x01 is a control character XML 1.0 does
    // not allow, and \xff is never valid in UTF-8.
    COutputReader crashed = ReadLines({"[ RUN      ] Soak.Long", "a <tag> & \"quote\" \x01\xff"});
    ProgramRun second;
    second.name = "soak_test";
    second.program = "soak_test";
    FinishRun(&crashed, Ended(0xC0000005), &second);
    return {run, second};
}

TEST(TestRunReports, CountSkipsApartFromPasses)
{
    const std::vector<ProgramRun> runs = SampleRuns();
    const RunTally tally = TallyOf(runs);
    EXPECT_EQ(tally.passed, 2);
    EXPECT_EQ(tally.failed, 2);
    EXPECT_EQ(tally.skipped, 1);
    EXPECT_EQ(CountsLine(runs), "2 passed, 2 failed, 1 skipped");
    ProgramRun clean;
    // A CaseResult as constructed counts as passed. The line leaves out the skips when there are
    // none but keeps "0 failed".
    clean.cases.push_back(CaseResult());
    EXPECT_EQ(CountsLine({clean}), "1 passed, 0 failed");
}

TEST(TestRunReports, EndWithTheCountsAfterTheSkipsAndTheFailuresWithTheirOutput)
{
    const std::string summary = SummaryText(SampleRuns());
    // The expected end is 31 characters long with its two line feeds; a change of the counts in
    // SampleRuns may change that length.
    EXPECT_EQ(summary.substr(summary.size() - 31), "\n2 passed, 2 failed, 1 skipped\n");
    EXPECT_NE(summary.find("\nskipped:\n  Access.Skips (access_test.1): no client"), std::string::npos) << summary;
    // A failure is headed by the case and the run it came from, shard number included, with the
    // case's output indented below.
    EXPECT_NE(summary.find("\n== failed: Profiles/Table.Fails/1 (access_test.1)\n   -- its output:\n"
                           "    [ RUN      ] Profiles/Table.Fails/1\n"),
              std::string::npos)
        << summary;
    // For a crash, the reason with the exit code comes straight after the heading.
    EXPECT_NE(summary.find("\n== failed: Soak.Long (soak_test)\n   the program ended (exit code 0xC0000005) while"),
              std::string::npos)
        << summary;
    // Every line of a case's output is indented: none reads as GoogleTest's own.
    EXPECT_EQ(summary.find("\n[ RUN"), std::string::npos);
}

TEST(TestRunReports, TheTextReportTellsTheSystemAndWhatDidNotPass)
{
    // The selection and the Wine version are left unset, which the checks for "every case" and for
    // the absent "Under:" line depend on.
    ReportFacts facts;
    facts.kit = "QSMON 5.5.0, extended profile (64-bit programs)";
    facts.windows = "Windows 10.0 build 22631.3007 (Windows 10 Pro 23H2)";
    facts.display = "144 DPI (150 %)";
    const std::string report = TextReport(facts, SampleRuns());
    EXPECT_NE(report.find("Windows:   Windows 10.0 build 22631.3007"), std::string::npos) << report;
    EXPECT_NE(report.find("Display:   144 DPI (150 %)\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Selection: every case\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("Under:"), std::string::npos) << "no Wine line under Windows";
    EXPECT_NE(report.find("Result:    2 passed, 2 failed, 1 skipped\n"), std::string::npos) << report;
    EXPECT_NE(report.find("  Soak.Long (soak_test): the program ended"), std::string::npos) << report;
    EXPECT_NE(report.find("Skipped:\n  Access.Skips (access_test.1): no client"), std::string::npos) << report;
}

TEST(TestRunReports, JunitHoldsEveryCaseSplitAsGoogleTestSplitsIt)
{
    const std::string xml = JunitReport("qstestrun extended", SampleRuns());
    // The search is bound to position 0, so the declaration has to be the first thing in the file.
    // The root's counts cover both runs: 4 + 1 = 5 cases.
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"qstestrun extended\" "
                        "tests=\"5\" failures=\"2\" skipped=\"1\"",
                        0),
              0u)
        << xml;
    // Each run is a suite of its own with its own counts, and 2.5 s is written with three
    // decimals.
    EXPECT_NE(xml.find("<testsuite name=\"access_test.1\" tests=\"4\" failures=\"1\" skipped=\"1\" time=\"2.500\">"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<testcase classname=\"Access\" name=\"Passes\" time=\"0.012\"/>"), std::string::npos);
    // The name is split at the dot, so the prefix stays with the class and the parameter's index
    // with the case.
    EXPECT_NE(xml.find("<testcase classname=\"Profiles/Table\" name=\"Fails/1\" time=\"1.500\">"), std::string::npos);
    EXPECT_NE(xml.find("<skipped message=\"no client of another identity can be made here: a thread"),
              std::string::npos);
    // Each of the two bad bytes becomes U+FFFD, which is EF BF BD in UTF-8. The line feed after
    // them ends the last output line before the closing tag.
    EXPECT_NE(xml.find("a &lt;tag&gt; &amp; &quot;quote&quot; \xEF\xBF\xBD\xEF\xBF\xBD\n</failure>"),
              std::string::npos)
        << "the output escaped, bytes XML cannot carry replaced: " << xml;
}

TEST(TestRunReports, XmlTextKeepsUtf8AndReplacesWhatXmlCannotHold)
{
    // Each byte that is not part of valid UTF-8 is replaced on its own: the cut sequence gives two
    // marks and the encoded surrogate three. C0 AF is a two-byte form of the slash, which UTF-8
    // forbids. In the last row E9 would begin a sequence of three bytes, but the t after it is no
    // continuation and has to be kept. Tab and line feed stay, while the escape character goes.
    const struct {
        std::string text;
        std::string xml;
    } cases[] = {
        {"plain", "plain"},
        {"确认标签带宽度", "确认标签带宽度"},
        {"\xF0\x9F\x96\xA8 printer", "\xF0\x9F\x96\xA8 printer"},
        {"tab\tline\nend", "tab\tline\nend"},
        {"<&>\"'", "&lt;&amp;&gt;&quot;&apos;"},
        {std::string("nul\0", 4), "nul\xEF\xBF\xBD"},
        {"\x1b[0m", "\xEF\xBF\xBD[0m"},
        {"cut \xE7\xA1", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"overlong \xC0\xAF", "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"latin-1 \xE9t\xE9", "latin-1 \xEF\xBF\xBDt\xEF\xBF\xBD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XmlText(c.text), c.xml) << c.text;
}

}  // namespace
