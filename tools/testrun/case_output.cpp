#include "tools/testrun/case_output.h"

#include <cstdlib>

namespace qstestrun {

namespace {

// GoogleTest's status lines: "[ RUN      ] A.B", "[       OK ] A.B (12 ms)",
// "[  FAILED  ] A.B, where GetParam() = 3 (5 ms)", "[  SKIPPED ] A.B (0 ms)".
bool StatusLine(const std::string& line, std::string* status, std::string* rest)
{
    if (line.size() < 14 || line[0] != '[' || line[11] != ']' || line[12] != ' ')
        return false;
    const size_t first = line.find_first_not_of(' ', 1);
    const size_t last = line.find_last_not_of(' ', 10);
    if (first > 10 || last < first)
        return false;
    *status = line.substr(first, last - first + 1);
    *rest = line.substr(13);
    return true;
}

// The case a result line names, up to the space or comma after it.
std::string NameOf(const std::string& rest)
{
    return rest.substr(0, rest.find_first_of(" ,"));
}

// "(123 ms)" at the end of a result line.
double SecondsOf(const std::string& rest)
{
    const size_t open = rest.rfind('(');
    if (open == std::string::npos || rest.size() < open + 5 || rest.compare(rest.size() - 4, 4, " ms)") != 0)
        return 0;
    return std::strtod(rest.c_str() + open + 1, nullptr) / 1000.0;
}

// A skip's reason: what the case printed after GoogleTest's "file:line:
// Skipped" line.
std::string SkipReason(const std::vector<std::string>& lines)
{
    std::string reason;
    bool after = false;
    for (size_t i = 1; i + 1 < lines.size(); ++i) {  // between the RUN and the result lines
        const std::string& line = lines[i];
        if (!after) {
            after = line.size() >= 9 && line.compare(line.size() - 9, 9, ": Skipped") == 0;
            continue;
        }
        const size_t text = line.find_first_not_of(" \t");
        if (text == std::string::npos)
            continue;
        reason += (reason.empty() ? "" : " ") + line.substr(text);
    }
    return reason.empty() ? "(no reason given)" : reason;
}

}  // namespace

void COutputReader::Keep(const std::string& line)
{
    ++m_seen;
    if (m_lines.size() < kKeptLines / 2) {
        m_lines.push_back(line);
        return;
    }
    if (m_tail.size() < kKeptLines / 2) {
        m_tail.push_back(line);
        return;
    }
    m_tail[m_tailAt] = line;
    m_tailAt = (m_tailAt + 1) % m_tail.size();
}

void COutputReader::Close(CaseOutcome outcome, double seconds, const std::string& why)
{
    CaseResult result;
    result.name = m_running;
    result.outcome = outcome;
    result.seconds = seconds;
    result.why = why;
    if (outcome == CaseOutcome::Skipped && why.empty())
        result.why = SkipReason(m_lines);
    if (outcome == CaseOutcome::Failed) {
        result.lines = m_lines;
        for (size_t i = 0; i < m_tail.size(); ++i)
            result.lines.push_back(m_tail[(m_tailAt + i) % m_tail.size()]);
        result.linesLeftOut = m_seen - result.lines.size();
    }
    m_cases.push_back(result);
    m_running.clear();
    m_lines.clear();
    m_tail.clear();
    m_tailAt = 0;
    m_seen = 0;
}

void COutputReader::Line(const std::string& line)
{
    std::string status, rest;
    bool isStatus = StatusLine(line, &status, &rest);
    if (!isStatus && !m_running.empty()) {
        // The case's own output may have left its last line open: its
        // result then follows on the same line.
        const size_t at = line.rfind("] " + m_running);
        isStatus = at != std::string::npos && at >= 11 && line[at - 11] == '[' &&
                   StatusLine(line.substr(at - 11), &status, &rest);
    }
    if (isStatus && status == "RUN") {
        if (!m_running.empty())
            Close(CaseOutcome::Failed, 0, "the next case began before this one had a result");
        m_running = NameOf(rest);
        Keep(line);
        return;
    }
    if (m_running.empty())
        return;  // between the cases: GoogleTest's headings and its summary
    Keep(line);
    if (!isStatus || NameOf(rest) != m_running)
        return;
    const double seconds = SecondsOf(rest);
    if (status == "OK")
        Close(CaseOutcome::Passed, seconds, "");
    else if (status == "FAILED")
        Close(CaseOutcome::Failed, seconds, "");
    else if (status == "SKIPPED")
        Close(CaseOutcome::Skipped, seconds, "");
}

void COutputReader::End(const std::string& why)
{
    if (!m_running.empty())
        Close(CaseOutcome::Failed, 0, why);
}

}  // namespace qstestrun
