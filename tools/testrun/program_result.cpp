/*
 * Turns what a reader gathered from the output, and how the process ended, into the final case
 * list of a ProgramRun. The reason for a bad end is recorded once: through the reader when a case
 * was running, otherwise in an added failed case that stands for the program.
 */
#include "tools/testrun/program_result.h"

#include <cstdio>

namespace qstestrun {

namespace {

std::string ExitText(unsigned long code)
{
    char text[48];
    // Codes from 0xC0000000 on are the system's exceptions.
    if (code >= 0xC0000000ul)
        std::snprintf(text, sizeof text, "exit code 0x%08lX", code);
    else
        std::snprintf(text, sizeof text, "exit code %lu", code);
    return text;
}

}  // namespace

std::string ProgramCaseName(const std::string& runName)
{
    return runName + " (the program)";
}

void FinishRun(COutputReader* reader, const ProgramEnd& end, ProgramRun* run)
{
    // Asked before End, because afterwards the case that was open could no longer be told from the
    // finished ones.
    const bool inCase = !reader->Running().empty();
    std::string why;
    if (!end.started)
        why = "did not start: " + end.startError;
    else if (end.interrupted)
        why = "stopped: the run was interrupted";
    else if (end.timedOut)
        why = "stopped at its time limit of " + std::to_string(end.limitSeconds) + " s";
    else if (inCase)
        why = "the program ended (" + ExitText(end.exitCode) + ") while this case ran";
    reader->End(why);
    run->cases = reader->Cases();
    if (inCase)
        return;  // the case that ran carries it
    // Empty here means that the program ended by itself between cases. A failed start, an
    // interruption or a time limit skips these checks and gets the added case even if other cases
    // failed.
    if (why.empty()) {
        for (const CaseResult& c : run->cases)
            if (c.outcome == CaseOutcome::Failed)
                return;  // its exit code tells no more than its failed cases
        if (end.exitCode != 0)
            why = "ended with " + ExitText(end.exitCode) + " after its cases";
        else if (!end.reportWritten)
            why = "ended with status 0 but wrote no GoogleTest report: its cases did not all run";
        else
            return;
    }
    CaseResult program;
    program.name = ProgramCaseName(run->name);
    program.outcome = CaseOutcome::Failed;
    program.why = why;
    run->cases.push_back(program);
}

}  // namespace qstestrun
