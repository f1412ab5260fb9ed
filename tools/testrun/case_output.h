// A GoogleTest program's output read as it comes, line by line: which case
// runs now, and each case's result with its own lines, from its "[ RUN ]"
// line to its result line, as the program printed them. Plain C++.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qstestrun {

enum class CaseOutcome { Passed, Failed, Skipped };

struct CaseResult {
    std::string name;  // Suite.Case, Prefix/Suite.Case/2
    CaseOutcome outcome = CaseOutcome::Passed;
    double seconds = 0;
    std::string why;                 // a skip's reason, or why a case failed when the program stopped in it
    std::vector<std::string> lines;  // of a failed case: its output, from its RUN line on
    size_t linesLeftOut = 0;         // lines of a long output dropped from its middle
};

class COutputReader {
public:
    // The lines kept of a failed case: its first and its last kKeptLines / 2.
    static constexpr size_t kKeptLines = 400;

    // The next line of the output, without its line end.
    void Line(const std::string& line);

    // The case that runs now: its RUN line came, its result did not yet.
    const std::string& Running() const { return m_running; }

    // The program has ended: a case that was still running fails, with why.
    void End(const std::string& why);

    const std::vector<CaseResult>& Cases() const { return m_cases; }

private:
    void Keep(const std::string& line);
    void Close(CaseOutcome outcome, double seconds, const std::string& why);

    std::string m_running;
    std::vector<std::string> m_lines;  // of the running case: its first lines
    std::vector<std::string> m_tail;   // and, once those are full, its last ones, as a ring
    size_t m_tailAt = 0;
    size_t m_seen = 0;
    std::vector<CaseResult> m_cases;
};

}  // namespace qstestrun
