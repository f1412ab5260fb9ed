/*
 * Formats finished runs as text: SummaryText with the output of the failed cases, TextReport with
 * their names and reasons alone, below the system's facts. Both keep the order of the runs and
 * take their totals from CountsLine, so the two texts agree on the numbers.
 */
#include "tools/testrun/run_report.h"

#include "tools/testrun/run_tally.h"

namespace qstestrun {

namespace {

// The output shown of a failed case: its first and its last lines.
constexpr size_t kShownLines = 80;

// The program's own case already carries the run's name; adding it again would give
// "notices_test.1 (the program) (notices_test.1)".
std::string Where(const ProgramRun& run, const CaseResult& c)
{
    return c.name == ProgramCaseName(run.name) ? c.name : c.name + " (" + run.name + ")";
}

std::string ShownOutput(const CaseResult& c)
{
    // Indented, so that no line of it reads as a status line of the
    // program that shows this text.
    std::vector<std::string> lines = c.lines;
    // Starts from the lines already missing from the case, so that the marker tells the whole gap:
    // 30 missing before and 200 present give 30 + 120 = 150.
    size_t leftOut = c.linesLeftOut;
    if (lines.size() > kShownLines) {
        leftOut += lines.size() - kShownLines;
        // Of 200 lines, those from index 40 to 159 go, which leaves the first 40 and the last 40.
        lines.erase(lines.begin() + kShownLines / 2, lines.end() - kShownLines / 2);
    }
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        // The cut above is at the middle, so the marker goes before index 40 of the 80 lines left.
        // It also appears when nothing was cut here but linesLeftOut is set.
        if (leftOut && i == lines.size() / 2)
            text += "    [... " + std::to_string(leftOut) + " lines ...]\n";
        text += "    " + lines[i] + "\n";
    }
    return text;
}

// Each case of the outcome, one line each: its name, program and reason.
std::string Listed(const std::vector<ProgramRun>& runs, CaseOutcome outcome, const std::string& indent)
{
    std::string text;
    for (const ProgramRun& run : runs)
        for (const CaseResult& c : run.cases)
            if (c.outcome == outcome)
                text += indent + Where(run, c) + (c.why.empty() ? "" : ": " + c.why) + "\n";
    return text;
}

}  // namespace

std::string CountsLine(const std::vector<ProgramRun>& runs)
{
    const RunTally tally = TallyOf(runs);
    std::string line = std::to_string(tally.passed) + " passed, " + std::to_string(tally.failed) + " failed";
    if (tally.skipped)
        line += ", " + std::to_string(tally.skipped) + " skipped";
    return line;
}

std::string SummaryText(const std::vector<ProgramRun>& runs)
{
    std::string text;
    const std::string skipped = Listed(runs, CaseOutcome::Skipped, "  ");
    if (!skipped.empty())
        text += "\nskipped:\n" + skipped;
    for (const ProgramRun& run : runs) {
        for (const CaseResult& c : run.cases) {
            if (c.outcome != CaseOutcome::Failed)
                continue;
            text += "\n== failed: " + Where(run, c) + "\n";
            if (!c.why.empty())
                text += "   " + c.why + "\n";
            if (!c.lines.empty())
                text += "   -- its output:\n" + ShownOutput(c);
        }
    }
    return text + "\n" + CountsLine(runs) + "\n";
}

std::string TextReport(const ReportFacts& facts, const std::vector<ProgramRun>& runs)
{
    std::string text = "QSMON test kit report\n\n";
    // An empty value drops its whole line, so that a fact nobody filled in, such as Wine on a real
    // Windows, leaves no bare label.
    const auto line = [&](const char* label, const std::string& value) {
        if (!value.empty())
            text += std::string(label) + value + "\n";
    };
    line("Kit:       ", facts.kit);
    line("Started:   ", facts.started);
    line("Run:       ", facts.run + (facts.interrupted ? ", interrupted before its end" : ""));
    // An empty selection means that no pattern was given, which is spelled out here because the
    // line would otherwise be dropped.
    line("Selection: ", facts.selection.empty() ? "every case" : facts.selection);
    line("Windows:   ", facts.windows);
    line("Under:     ", facts.wine);
    line("Display:   ", facts.display);
    line("Language:  ", facts.language);
    line("Fonts:     ", facts.fonts);
    text += "\nResult:    " + CountsLine(runs) + "\n";
    const std::string failed = Listed(runs, CaseOutcome::Failed, "  ");
    if (!failed.empty())
        text += "\nFailed (their output is in junit.xml and logs\\):\n" + failed;
    const std::string skipped = Listed(runs, CaseOutcome::Skipped, "  ");
    if (!skipped.empty())
        text += "\nSkipped:\n" + skipped;
    return text;
}

}  // namespace qstestrun
