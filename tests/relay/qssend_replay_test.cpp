// qssend --replay against real monitors: a session traced by one monitor,
// dialogs answered by the operator stand-in (qsoperator), played again
// against another; the same trace edited by hand (answers changed, torn and
// unknown lines, the shutdown taken out); a dialog nobody answers, also
// after an answer that differs; a trace of two jobs; titles beyond U+FFFF
// and a field only the new answer has; and the pacing, printed as a figure.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <future>
#include <string>
#include <vector>

#include "protocol/lmcommands.h"
#include "support/files.h"
#include "support/json_reader.h"
#include "tools/driver/child_process.h"
#include "tools/driver/paths.h"
#include "tools/driver/qsmon_process.h"
#include "tools/driver/requests.h"
#include "tools/driver/temp_files.h"
#include "tools/driver/text.h"
#include "uiharness/gtest_support.h"

namespace {

using namespace qsui;

// The monitor learns its trace file from its environment; RecordSession sets this variable and
// later reads the same file.
const wchar_t kTraceVariable[] = L"QSMON_TRACE";

// The default limit is several process waits long, because one run can play a whole session and
// also start and end a monitor.
ChildResult RunQssend(const std::vector<std::wstring>& arguments, DWORD timeoutMs = 4 * kProcessWaitMs)
{
    return RunChild(ProgramPath(L"qssend.exe"), arguments, timeoutMs);
}

// The operator stand-in acts on the dialog of the monitor with this caption.
::testing::AssertionResult Operate(DWORD processId, const std::wstring& caption, std::vector<std::wstring> steps)
{
    std::vector<std::wstring> arguments = {L"--pid", std::to_wstring(processId), L"--caption", caption,
                                           L"--timeout-ms", std::to_wstring(kWindowWaitMs)};
    arguments.insert(arguments.end(), steps.begin(), steps.end());
    const ChildResult r = RunChild(ProgramPath(L"qsoperator.exe"), arguments, 2 * kWindowWaitMs);
    if (r.finished && r.exitCode == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "qsoperator on \"" << Narrow(caption) << "\": " << r.Describe() << "\n"
                                         << r.err;
}

// One request of a session; a dialog's caption and the operator's steps
// when the operator answers it.
struct SessionStep {
    LMREQUEST request;
    // Must equal the title inside the request, because Operate finds the dialog by it. Empty when
    // no operator is needed.
    std::wstring caption;
    // Being empty is what marks a request that is answered without an operator: RecordSession then
    // sends it synchronously, and QuietJob keeps it.
    std::vector<std::wstring> steps;
};

// A print job's requests: the identity, the tape width confirmed with the
// box ticked (so the names come back), the feed notice opened and closed,
// the cancel poll, an unknown code, the copies, a message box, the resume
// question declined, and the shutdown.
std::vector<SessionStep> PrintJob()
{
    // Each call makes new captions, shared by a request and its step. A test that records and then
    // answers the replay's dialogs must therefore keep one session and not call PrintJob again.
    const std::wstring tape = UniqueName(L"确认标签带宽度 ");
    const std::wstring box = UniqueName(L"打印已停止 ");
    const std::wstring resume = UniqueName(L"恢复打印 ");
    // The shutdown has to stay last: requests behind it would find no monitor, and without it
    // RecordSession would wait in vain for the process to end.
    return {
        {MakeRequest(LMCMD_GETIDENTITY), L"", {}},
        {MakeTitledRequest(LMCMD_TAPECHECK, tape, 263, 261), tape, {L"--check", L"2003", L"--click", L"1"}},
        {MakeTitledRequest(LMCMD_FEEDNOTICE, L"送带和裁切 \"标签\"", 1, 0), L"", {}},
        {MakeTitledRequest(LMCMD_FEEDNOTICE, L"送带和裁切 \"标签\"", 1, 1), L"", {}},
        {MakeRequest(LMCMD_GETCANCEL), L"", {}},
        {MakeTitledRequest(99, L"not read", 1, 2, 3, 4), L"", {}},
        {MakeForwardRequest(LMCMD_SETCOPIES, 3), L"", {}},
        {MakeMessageBoxRequest(LMCMD_MSGBOX, box, L"打印已在第 3 张停止。", MB_OK | MB_ICONINFORMATION), box,
         {L"--click", L"1"}},
        {MakeTitledRequest(LMCMD_REPRINTCONFIRM, resume, 3), resume, {L"--click", L"2"}},
        {MakeRequest(LMCMD_SHUTDOWN), L"", {}},
    };
}

// The steps answered at once: no operator needed.
std::vector<SessionStep> QuietJob()
{
    std::vector<SessionStep> quiet;
    // Drops the tape check, the message box and the resume question, which leaves seven of the ten
    // requests, the shutdown among them.
    for (const SessionStep& step : PrintJob())
        if (step.steps.empty())
            quiet.push_back(step);
    return quiet;
}

// Plays the session against a monitor that traces to path; the trace's text.
std::string RecordSession(const std::wstring& path, const std::vector<SessionStep>& session)
{
    QsmonProcess::Options options;
    // The variable has to be in the options before the monitor is built from them, since a process
    // gets its environment when it starts.
    options.environment.emplace_back(kTraceVariable, path);
    QsmonProcess monitor(options);
    EXPECT_TRUE(Succeeded(monitor.Start()));
    for (const SessionStep& step : session) {
        SCOPED_TRACE("recording command " + std::to_string(step.request.nCommand));
        if (step.steps.empty()) {
            EXPECT_TRUE(monitor.Send(step.request).Arrived());
            continue;
        }
        // Sent asynchronously because the reply comes after the dialog is closed; a blocking send
        // here would keep Operate from ever running.
        PendingReply pending = monitor.SendAsync(step.request);
        EXPECT_TRUE(Operate(monitor.ProcessId(), step.caption, step.steps));
        Reply reply;
        // Checks that a reply arrived, not what it says; the trace is what the callers examine.
        EXPECT_TRUE(ReplyArrives(pending, kOperatorReplyMs, &reply));
    }
    // The file is read after the process has ended, so that the last line, the shutdown's own, has
    // been written.
    EXPECT_TRUE(monitor.Process().WaitExit(kProcessWaitMs)) << "the monitor did not end after command 255";
    std::string text;
    EXPECT_TRUE(ReadWholeFile(path, &text)) << Narrow(path);
    return text;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    // Takes lines without their newline and drops a tail that has none: "a\nb" gives just "a". A
    // count of lines is thus a count of finished lines.
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    return lines;
}

std::string Summary(size_t replayed, size_t same, size_t different, size_t skipped, bool json = false)
{
    if (json)
        return "{\"replayed\":" + std::to_string(replayed) + ",\"same\":" + std::to_string(same) +
               ",\"different\":" + std::to_string(different) + ",\"skipped\":" + std::to_string(skipped) +
               ",\"pauses_cut\":0}";
    return "replayed " + std::to_string(replayed) + ", same " + std::to_string(same) + ", different " +
           std::to_string(different) + ", skipped " + std::to_string(skipped);
}

TEST(QssendReplay, ATraceOfOneMonitorReplaysAgainstAnotherWithEveryAnswerTheSame)
{
    TempFolder folder(L"qssend-replay");
    const std::wstring path = folder.Path() + L"\\field.jsonl";
    // Kept for the whole test: the trace holds these captions, so the dialogs the replay opens on
    // the second monitor can be found by them again.
    const std::vector<SessionStep> session = PrintJob();
    const std::vector<std::string> traced = Lines(RecordSession(path, session));
    ASSERT_GE(traced.size(), session.size()) << "a line for every request, after the start's command 8";

    QsmonProcess lab;
    ASSERT_TRUE(Succeeded(lab.Start()));
    // Runs beside this thread because the replay blocks at each dialog until the loop below has it
    // answered. The lambda refers to path and lab, which outlive the call to get().
    auto replay = std::async(std::launch::async, [&] {
        return RunQssend({L"--replay", path, L"--server", lab.ServerName(), L"--fast", L"--strict",
                          L"--timeout-ms", std::to_wstring(kOperatorReplyMs)});
    });
    // The operator answers the lab's dialogs as the field's were answered.
    for (const SessionStep& step : session) {
        // The steps are answered in the order of the trace, and Operate waits for its window to
        // appear, so the two threads need no other signal.
        if (!step.steps.empty()) {
            EXPECT_TRUE(Operate(lab.ProcessId(), step.caption, step.steps));
        }
    }
    const ChildResult r = replay.get();
    ASSERT_TRUE(r.finished) << r.Describe();
    EXPECT_EQ(r.exitCode, 0u) << r.out << r.err;
    const std::vector<std::string> out = Lines(r.out);
    // One output line for each traced line, and the summary.
    ASSERT_EQ(out.size(), traced.size() + 1) << r.out;
    for (size_t i = 0; i < traced.size(); ++i) {
        // {"time":" is 9 characters and a time such as 2026-12-17T07:32:35.662Z is 24, so this
        // cuts out the bare time without its quotes.
        EXPECT_NE(out[i].find(traced[i].substr(9, 24)), std::string::npos) << "the time in the trace: " << out[i];
        // Two spaces and the word make six characters; a line that names a difference ends in
        // something else.
        EXPECT_EQ(out[i].substr(out[i].size() - 6), "  same") << out[i];
    }
    // The search text stops at szComputer because the names that follow depend on the machine.
    // nAnswer 1 and bIdentity 1 show that the operator's tick and click were recorded.
    EXPECT_NE(r.out.find("tapecheck(2)  recorded {\"nResult\":1,\"nAnswer\":1,\"bIdentity\":1,\"szComputer\":"),
              std::string::npos)
        << r.out;
    // An unknown code is traced and replayed like others; its nResult 0 counts as the same when
    // both monitors give it.
    EXPECT_NE(r.out.find("unknown(99)  recorded {\"nResult\":0}  now {\"nResult\":0}  same"), std::string::npos);
    EXPECT_NE(r.out.find("reprintconfirm(15)  recorded {\"nResult\":1,\"nAnswer\":2}"), std::string::npos);
    EXPECT_EQ(out.back(), Summary(traced.size(), traced.size(), 0, 0));
    EXPECT_TRUE(lab.Process().WaitExit(kProcessWaitMs)) << "the trace's shutdown ends the lab's monitor";
}

// A trace edited by hand, replayed with --start against a monitor of its
// own.
struct EditCase {
    const char* name;
    // Gets its own copy of the recorded trace, so one case's edit does not reach the next. The
    // pointer also tells the test when the shutdown line was taken out.
    std::string (*edit)(std::string trace);
    std::vector<std::wstring> options;
    // One differing answer makes it 1; skipped lines alone leave it 0.
    DWORD exitCode;
    size_t different;
    // Lines the replay passes over. They are not part of the replayed count and are reported on
    // the standard error.
    size_t skipped;
    const char* named;  // a line that must be in the output
};

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    // Changes the first match and no other. A text that is not found fails the test but comes back
    // unchanged, since replace would throw at npos.
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

std::string AsRecorded(std::string trace) { return trace; }
// In the quiet job the cancel poll is the request answered with a status, so the first nStatus
// belongs to it.
std::string CancelPressed(std::string trace) { return Replaced(trace, "\"nStatus\":0", "\"nStatus\":1"); }
std::string UnknownCarriedOut(std::string trace)
{
    // The match includes the empty request: the monitor traces no fields for a code it does not
    // know, though the session sent a title and numbers with it.
    return Replaced(trace, "\"cmd\":99,\"request\":{},\"response\":{\"nResult\":0}",
                    "\"cmd\":99,\"request\":{},\"response\":{\"nResult\":1}");
}
std::string OtherUser(std::string trace)
{
    const size_t at = trace.find("\"szQueryUser\":\"");
    EXPECT_NE(at, std::string::npos);
    // The key with its quotes, the colon and the opening quote are 15 characters, so the search
    // starts in the value and finds its closing quote.
    const size_t end = trace.find('"', at + 15);
    // The length end + 1 - at takes in the closing quote, because the new text brings its own.
    return trace.replace(at, end + 1 - at, "\"szQueryUser\":\"someone else\"");
}
// The line of the first request with this command code.
std::string LineOf(const std::string& trace, int32_t command)
{
    // The commas on both sides keep a short code from matching a longer one: 4 does not find 14.
    const std::string code = ",\"cmd\":" + std::to_string(command) + ",";
    for (const std::string& line : Lines(trace))
        if (line.find(code) != std::string::npos)
            return line;
    ADD_FAILURE() << "no line of command " << command;
    return std::string();
}

// The newline goes with the line, so the edit leaves no blank line behind.
std::string NoShutdown(std::string trace) { return Replaced(trace, LineOf(trace, LMCMD_SHUTDOWN) + "\n", ""); }

// Lines the replay does not know, and a last line torn while it was written.
std::string TornAndUnknown(std::string trace)
{
    const std::string line = LineOf(trace, LMCMD_GETIDENTITY);
    // Keeps the opening brace and the time, so the lines built on it begin like real ones and each
    // is wrong in a single place.
    const std::string time = line.substr(0, line.find(",\"cmd\""));
    const std::string answered = ",\"response\":{\"nResult\":1},\"us\":1}\n";
    const std::string unknown[] = {
        "{\"cmd\":4}\n",
        // a field the layout does not have
        time + ",\"cmd\":14,\"request\":{\"nWParam\":1,\"nLParam\":0,\"nParam1\":5}" + answered,
        // a number out of its range
        time + ",\"cmd\":14,\"request\":{\"nWParam\":4294967296,\"nLParam\":0}" + answered,
        // a title longer than its field
        time + ",\"cmd\":3,\"request\":{\"szTitle\":\"" + std::string(257, 'T') +
            "\",\"nParam1\":1,\"nParam2\":1,\"nParam3\":0,\"nParam4\":0}" + answered,
        // an answer field that is a list
        time + ",\"cmd\":8,\"request\":{},\"response\":{\"nResult\":1,\"nAnswer\":[1]},\"us\":1}\n",
    };
    // Seven lines are to be skipped: this one in front, the five in unknown, and the torn one at
    // the end. Standing first, it also shows that a bad line does not stop the replay.
    std::string edited = "not a trace line\n" + trace;
    for (const std::string& added : unknown)
        edited += added;
    // Adds two blank lines, one with a carriage return, which are not counted as skipped. The half
    // line has no newline, as if the writer had been stopped in the middle.
    return edited + "\r\n\n" + line.substr(0, line.size() / 2);
}

// The edits change the record, not the monitor, so the live answer stays what it was and the
// edited field is what differs. The changed user name is a difference with --strict alone, because
// names are otherwise not compared.
const EditCase kEdits[] = {
    {"as recorded", AsRecorded, {}, 0, 0, 0, "getidentity(4)"},
    {"cancel pressed", CancelPressed, {}, 1, 1, 0,
     "getcancel(7)  recorded {\"nResult\":1,\"nStatus\":1}  now {\"nResult\":1,\"nStatus\":0}  different: nStatus"},
    {"cancel pressed, for machines", CancelPressed, {L"--json"}, 1, 1, 0,
     "\"cmd\":7,\"name\":\"getcancel\",\"wait_ms\":0,\"recorded\":{\"nResult\":1,\"nStatus\":1},"
     "\"now\":{\"nResult\":1,\"nStatus\":0},\"same\":false,\"differing\":[\"nStatus\"]}"},
    {"unknown code carried out", UnknownCarriedOut, {}, 1, 1, 0,
     "unknown(99)  recorded {\"nResult\":1}  now {\"nResult\":0}  different: nResult"},
    {"another user, names not compared", OtherUser, {}, 0, 0, 0, "szQueryUser\":\"someone else\"}  now"},
    {"another user, names compared", OtherUser, {L"--strict"}, 1, 1, 0, "different: szQueryUser"},
    {"torn and unknown lines", TornAndUnknown, {}, 0, 0, 7, "shutdown(255)"},
    {"no shutdown in the trace", NoShutdown, {}, 0, 0, 0, "setcopies(14)"},
};

TEST(QssendReplay, TracesEditedByHandReplayAsTheEditsSay)
{
    TempFolder folder(L"qssend-replay");
    // Recorded once for all cases, from the requests that need no operator, so each case can run
    // unattended.
    const std::string recorded = RecordSession(folder.Path() + L"\\field.jsonl", QuietJob());
    const size_t requests = Lines(recorded).size();
    // At least one traced line for each of the seven requests: more than six.
    ASSERT_GT(requests, QuietJob().size() - 1);
    const std::wstring path = folder.Path() + L"\\edited.jsonl";
    for (const EditCase& c : kEdits) {
        SCOPED_TRACE(c.name);
        const std::string edited = c.edit(recorded);
        ASSERT_TRUE(WriteWholeFile(path, edited));
        // A new name for each case, so that a monitor left over from one could not answer for the
        // next.
        const std::wstring server = UniqueName(L"qssend-replay");
        std::vector<std::wstring> arguments = {L"--replay", path, L"--start", ProgramPath(L"qsmon.exe"), L"--server",
                                               server, L"--fast"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const ChildResult r = RunQssend(arguments);
        ASSERT_TRUE(r.finished) << r.Describe();
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
        // Taking out the shutdown removes one request; the other edits change lines or add ones
        // that are skipped.
        const size_t replayed = c.edit == NoShutdown ? requests - 1 : requests;
        const std::vector<std::string> out = Lines(r.out);
        ASSERT_EQ(out.size(), replayed + 1) << r.out;
        // With --json the summary is an object too, so the expected text has to switch form.
        const bool json = std::find(c.options.begin(), c.options.end(), L"--json") != c.options.end();
        EXPECT_EQ(out.back(), Summary(replayed, replayed - c.different, c.different, c.skipped, json));
        EXPECT_NE(r.out.find(c.named), std::string::npos) << c.named << "\n" << r.out;
        // Every skipped line is named on the standard error.
        size_t told = 0;
        // Stepping one past each hit keeps find from returning the same one for ever.
        for (size_t at = 0; (at = r.err.find(": skipped: ", at)) != std::string::npos; ++at)
            ++told;
        EXPECT_EQ(told, c.skipped) << r.err;
        // The monitor started for the replay has gone, whether or not the
        // trace shut it down.
        const ChildResult after = RunQssend({L"--server", server, L"--command", L"nop", L"--timeout-ms", L"2000"});
        // Exit code 3 means that nobody answered the nop under this name.
        EXPECT_EQ(after.exitCode, 3u) << "the replay's monitor still serves: " << after.out;
    }
}

// A replay that cannot go on exits 3, whatever came before it: also when
// an answer before it differed (that one is told and counted all the same).
TEST(QssendReplay, ServersThatDoNotAnswerExitThree)
{
    TempFolder folder(L"qssend-replay");
    const std::wstring path = folder.Path() + L"\\field.jsonl";
    const std::wstring caption = UniqueName(L"无人应答 ");
    const std::vector<SessionStep> session = {
        {MakeMessageBoxRequest(LMCMD_MSGBOX, caption, L"请确认", MB_OK), caption, {L"--click", L"1"}},
        {MakeRequest(LMCMD_SHUTDOWN), L"", {}},
    };
    const std::string recorded = RecordSession(path, session);
    const std::string box = LineOf(recorded, LMCMD_MSGBOX) + "\n";
    // The start's command 8, as if the monitor had not carried it out.
    const std::string refused = Replaced(LineOf(recorded, LMCMD_NOP), "\"response\":{\"nResult\":1}",
                                         "\"response\":{\"nResult\":0}") + "\n";
    const std::wstring unanswered = std::to_wstring(3000 * kWaitScale);
    const struct {
        const char* what;
        std::string trace;
        std::vector<std::wstring> arguments;
        const char* reason;
        std::string out;
    } cases[] = {
        {"no such server", box, {L"--server", UniqueName(L"qssend-nobody"), L"--timeout-ms", L"1000"}, "no server",
         Summary(0, 0, 0, 0) + "\n"},
        // The box is shown and nobody answers it: the request's time limit
        // passes, and the monitor started for the replay is ended.
        {"a dialog nobody answers", box,
         {L"--start", ProgramPath(L"qsmon.exe"), L"--server", UniqueName(L"qssend-unanswered"), L"--timeout-ms",
          unanswered},
         "time limit", Summary(0, 0, 0, 0) + "\n"},
        {"an answer that differs, then a dialog nobody answers", refused + box,
         {L"--start", ProgramPath(L"qsmon.exe"), L"--server", UniqueName(L"qssend-unanswered"), L"--timeout-ms",
          unanswered},
         "time limit", "different: nResult\n" + Summary(1, 0, 1, 0) + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteWholeFile(path, c.trace));
        std::vector<std::wstring> arguments = {L"--replay", path};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ChildResult r = RunQssend(arguments);
        ASSERT_TRUE(r.finished) << r.Describe();
        EXPECT_EQ(r.exitCode, 3u) << r.out << r.err;
        ASSERT_GE(r.out.size(), c.out.size()) << r.out;
        EXPECT_EQ(r.out.substr(r.out.size() - c.out.size()), c.out);
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    }
}

// A trace of two print jobs, one monitor after the other writing one file
// (each job ends with its shutdown): with --start, a new monitor for each
// job and every answer the same; against one monitor, the replay stops
// after the first job's shutdown and says what to do.
TEST(QssendReplay, ATraceOfSeveralJobsReplaysWithAMonitorForEach)
{
    TempFolder folder(L"qssend-replay");
    const std::wstring path = folder.Path() + L"\\jobs.jsonl";
    const std::vector<SessionStep> job = {
        {MakeRequest(LMCMD_GETIDENTITY), L"", {}},
        {MakeForwardRequest(LMCMD_SETCOPIES, 2), L"", {}},
        {MakeRequest(LMCMD_SHUTDOWN), L"", {}},
    };
    const size_t firstJob = Lines(RecordSession(path, job)).size();
    const std::vector<std::string> traced = Lines(RecordSession(path, job));
    ASSERT_EQ(traced.size(), 2 * firstJob);

    const std::wstring server = UniqueName(L"qssend-jobs");
    ChildResult r = RunQssend({L"--replay", path, L"--start", ProgramPath(L"qsmon.exe"), L"--server", server,
                               L"--fast", L"--strict"});
    ASSERT_TRUE(r.finished) << r.Describe();
    EXPECT_EQ(r.exitCode, 0u) << r.out << r.err;
    EXPECT_EQ(Lines(r.out).back(), Summary(traced.size(), traced.size(), 0, 0)) << r.out;
    EXPECT_EQ(r.err.find("ended by force"), std::string::npos) << r.err;
    const ChildResult after = RunQssend({L"--server", server, L"--command", L"nop", L"--timeout-ms", L"2000"});
    EXPECT_EQ(after.exitCode, 3u) << "the replay's last monitor still serves: " << after.out;

    QsmonProcess lab;
    ASSERT_TRUE(Succeeded(lab.Start()));
    r = RunQssend({L"--replay", path, L"--server", lab.ServerName(), L"--fast"});
    ASSERT_TRUE(r.finished) << r.Describe();
    EXPECT_EQ(r.exitCode, 3u) << r.out << r.err;
    EXPECT_EQ(Lines(r.out).back(), Summary(firstJob, firstJob, 0, 0)) << r.out;
    EXPECT_NE(r.err.find("a trace of several jobs replays with --start"), std::string::npos) << r.err;
    EXPECT_TRUE(lab.Process().WaitExit(kProcessWaitMs)) << "the first job's shutdown ends the lab's monitor";
}

// Through the real programs: a session whose dialog titles hold characters
// beyond U+FFFF, traced by one monitor, replays against another, where the
// operator finds the dialog by the same title; the recorded answer, edited
// to lack a field that the answer now has, is told as different there.
TEST(QssendReplay, TitlesBeyondTheBmpAndAFieldOnlyTheNewAnswerHas)
{
    TempFolder folder(L"qssend-replay");
    const std::wstring path = folder.Path() + L"\\wide.jsonl";
    const std::wstring tape = UniqueName(L"确认 \U0001F600\U00020000 ");
    const std::vector<SessionStep> session = {
        {MakeTitledRequest(LMCMD_TAPECHECK, tape, 263, 261), tape, {L"--click", L"1"}},
        {MakeTitledRequest(LMCMD_FEEDNOTICE, L"送带 \U0001F4E6", 1, 0), L"", {}},
        {MakeTitledRequest(LMCMD_FEEDNOTICE, L"送带 \U0001F4E6", 1, 1), L"", {}},
        {MakeRequest(LMCMD_GETCANCEL), L"", {}},
        {MakeRequest(LMCMD_SHUTDOWN), L"", {}},
    };
    const std::string recorded = RecordSession(path, session);
    // The titles as the trace holds them: UTF-8, four bytes each.
    EXPECT_NE(recorded.find(Narrow(tape)), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("\xF0\x9F\x98\x80\xF0\xA0\x80\x80"), std::string::npos);
    EXPECT_NE(recorded.find("\xF0\x9F\x93\xA6"), std::string::npos);
    const std::string tapeLine = LineOf(recorded, LMCMD_TAPECHECK);
    ASSERT_TRUE(WriteWholeFile(path, Replaced(recorded, tapeLine, Replaced(tapeLine, "\"nAnswer\":1,", ""))));

    QsmonProcess lab;
    ASSERT_TRUE(Succeeded(lab.Start()));
    auto replay = std::async(std::launch::async, [&] {
        return RunQssend({L"--replay", path, L"--server", lab.ServerName(), L"--fast", L"--timeout-ms",
                          std::to_wstring(kOperatorReplyMs)});
    });
    EXPECT_TRUE(Operate(lab.ProcessId(), tape, {L"--click", L"1"}));
    const ChildResult r = replay.get();
    ASSERT_TRUE(r.finished) << r.Describe();
    EXPECT_EQ(r.exitCode, 1u) << r.out << r.err;
    const size_t lines = Lines(recorded).size();
    EXPECT_EQ(Lines(r.out).back(), Summary(lines, lines - 1, 1, 0)) << r.out;
    EXPECT_NE(r.out.find("tapecheck(2)  recorded {\"nResult\":1,\"bIdentity\":0}  now "
                         "{\"nResult\":1,\"nAnswer\":1,\"bIdentity\":0}  different: nAnswer"),
              std::string::npos)
        << r.out;
    EXPECT_TRUE(lab.Process().WaitExit(kProcessWaitMs)) << "the trace's shutdown ends the lab's monitor";
}

// A trace of command 8 every 400 ms, each served in 100 ms: 300 ms of pause
// before each request but the first.
std::string PacedTrace(int requests)
{
    std::string trace;
    for (int i = 0; i < requests; ++i) {
        // Requests fall at 100, 500, 900 ms and so on. From one to the next are 400 ms, of which
        // 100 went into serving, which leaves 300.
        const int ms = 100 + i * 400;
        char time[32];
        // 2100 ms becomes 02.100. The seconds stay below 60 for up to 150 requests; beyond that
        // the text would no longer be a valid time.
        std::snprintf(time, sizeof time, "2026-12-17T07:32:%02d.%03dZ", ms / 1000, ms % 1000);
        trace += std::string("{\"time\":\"") + time +
                 "\",\"cmd\":8,\"request\":{},\"response\":{\"nResult\":1},\"us\":100000}\n";
    }
    return trace;
}

TEST(QssendReplay, PausesAsTheTraceDidUnlessFast)
{
    const int kRequests = 6;
    // Has to match PacedTrace: 400 ms between requests less the 100000 microseconds of service.
    const int64_t kPauseMs = 300;
    TempFile trace(L"qssend-paced", L".jsonl");
    ASSERT_TRUE(WriteWholeFile(trace.Path(), PacedTrace(kRequests)));
    QsmonProcess lab;
    ASSERT_TRUE(Succeeded(lab.Start()));
    // Indexed by the loop's flag: element 0 is the paced run, element 1 the fast one.
    ULONGLONG elapsed[2] = {};
    // Both runs use the same monitor, which is possible because the trace holds no shutdown.
    for (bool fast : {false, true}) {
        SCOPED_TRACE(fast ? "fast" : "paced");
        std::vector<std::wstring> arguments = {L"--replay", trace.Path(), L"--server", lab.ServerName(),
                                               L"--json"};
        if (fast)
            arguments.push_back(L"--fast");
        const ULONGLONG start = GetTickCount64();
        const ChildResult r = RunQssend(arguments);
        elapsed[fast] = GetTickCount64() - start;
        ASSERT_TRUE(r.finished) << r.Describe();
        ASSERT_EQ(r.exitCode, 0u) << r.out << r.err;
        const std::vector<std::string> out = Lines(r.out);
        ASSERT_EQ(out.size(), static_cast<size_t>(kRequests + 1)) << r.out;
        // The pause planned before each request is the trace's.
        for (int i = 0; i < kRequests; ++i) {
            JsonValue line;
            ASSERT_TRUE(ParseJson(out[i], &line)) << out[i];
            const JsonValue* wait = line.Find("wait_ms");
            ASSERT_TRUE(wait && wait->isInteger) << out[i];
            // Checks the pause that qssend reports, not the clock, so a busy machine cannot fail
            // the test. The first request has nothing before it to wait for.
            EXPECT_EQ(wait->integer, fast || i == 0 ? 0 : kPauseMs) << out[i];
            const JsonValue* same = line.Find("same");
            EXPECT_TRUE(same && same->kind == JsonValue::Kind::Bool && same->boolean) << out[i];
        }
        EXPECT_EQ(out.back(), Summary(kRequests, kRequests, 0, 0, true));
    }
    // How closely the pauses were kept: a figure, not a verdict.
    const int64_t pauses = kPauseMs * (kRequests - 1);
    // Both runs share the cost of starting qssend and sending, so subtracting the fast one leaves
    // the pauses: 1900 - 380 - 1500 = 20 ms too long. Signed numbers are needed, because the
    // result may fall below zero.
    const int64_t excess = static_cast<int64_t>(elapsed[0]) - static_cast<int64_t>(elapsed[1]) - pauses;
    const int64_t tolerance = 100 * kWaitScale;
    std::printf("[ FIGURE ] replay pacing: recorded pauses %lld ms; paced replay %llu ms, fast %llu ms; "
                "paced minus fast minus pauses %lld ms (%s the tolerance of %lld ms)\n",
                static_cast<long long>(pauses), elapsed[0], elapsed[1], static_cast<long long>(excess),
                excess >= -tolerance && excess <= tolerance ? "within" : "outside", static_cast<long long>(tolerance));
    ::testing::Test::RecordProperty("pacing_excess_ms", std::to_string(excess));
}

}  // namespace
