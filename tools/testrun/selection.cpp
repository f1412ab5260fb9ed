/*
 * Sorts patterns into four lists, by whether they select or leave out and whether they name cases
 * or programs, and tells from them which programs to start and with what filter. Program patterns
 * are matched here, while case patterns are only joined into the filter for GoogleTest to match.
 * Patterns add up over calls. Ask Runs before CaseFilter, which does not look at the programs left
 * out.
 */
#include "tools/testrun/selection.h"

namespace qstestrun {

namespace {

bool AnyMatches(const std::vector<std::string>& patterns, const std::string& name)
{
    for (const std::string& pattern : patterns)
        if (MatchesPattern(pattern, name))
            return true;
    return false;
}

std::string Joined(const std::vector<std::string>& patterns)
{
    std::string joined;
    for (const std::string& pattern : patterns)
        joined += (joined.empty() ? "" : ":") + pattern;
    return joined;
}

}  // namespace

bool MatchesPattern(const std::string& pattern, const std::string& name)
{
    // The classic two-pointer match, backtracking to the last '*'.
    size_t p = 0, n = 0, star = std::string::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string::npos) {
            // Lets the last '*' take one more character and tries the rest again: "*ab" on "aab"
            // fails at the second 'a', then matches with '*' standing for the first.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up, so whatever is left of the pattern must be able to stand for nothing.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::vector<std::string> PatternsOf(const std::string& list)
{
    std::vector<std::string> patterns;
    std::string current;
    bool comment = false;
    // The added line end stores the last pattern, which may have no separator after it.
    for (char c : list + "\n") {
        if (c == '\n' || c == '\r')
            comment = false;
        else if (c == '#')
            comment = true;
        // The '#' itself ends a pattern too, so "a_test#slow" gives a_test.
        if (comment || c == ':' || c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (!current.empty())
                patterns.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    return patterns;
}

void CSelection::Add(const std::vector<std::string>& patterns, bool leftOut)
{
    for (const std::string& pattern : patterns) {
        const bool byCase = pattern.find('.') != std::string::npos;
        std::vector<std::string>& to =
            leftOut ? (byCase ? m_leftCases : m_leftPrograms) : (byCase ? m_cases : m_programs);
        to.push_back(pattern);
    }
}

void CSelection::AddFilter(const std::string& filter)
{
    // As GoogleTest reads it: the negative patterns follow the first '-'.
    const size_t minus = filter.find('-');
    // Without a '-', minus is npos and substr takes the whole filter.
    Add(PatternsOf(filter.substr(0, minus)), false);
    if (minus != std::string::npos)
        Add(PatternsOf(filter.substr(minus + 1)), true);
}

void CSelection::AddExclusions(const std::string& list)
{
    Add(PatternsOf(list), true);
}

bool CSelection::ProgramTaken(const std::string& program) const
{
    // With case patterns alone, no program is taken whole, and CaseFilter gives each of them those
    // patterns instead of "*".
    return (m_programs.empty() && m_cases.empty()) || AnyMatches(m_programs, program);
}

bool CSelection::Runs(const std::string& program) const
{
    if (AnyMatches(m_leftPrograms, program))
        return false;
    // Which cases a program holds is not known here, so one positive case pattern lets every
    // program run that is not left out, even if none of its cases match.
    return ProgramTaken(program) || !m_cases.empty();
}

std::string CSelection::CaseFilter(const std::string& program) const
{
    // With "a_test:Suite.*", a_test gets "*" and b_test gets "Suite.*"; leaving out Suite.Slow
    // adds "-Suite.Slow" to both.
    std::string filter = ProgramTaken(program) ? "*" : Joined(m_cases);
    if (!m_leftCases.empty())
        filter += "-" + Joined(m_leftCases);
    return filter;
}

std::string CSelection::Describe() const
{
    std::string text;
    if (!m_programs.empty() || !m_cases.empty()) {
        std::vector<std::string> all = m_programs;
        all.insert(all.end(), m_cases.begin(), m_cases.end());
        text = "only " + Joined(all);
    }
    if (!m_leftPrograms.empty() || !m_leftCases.empty()) {
        std::vector<std::string> all = m_leftPrograms;
        all.insert(all.end(), m_leftCases.begin(), m_leftCases.end());
        text += (text.empty() ? "" : "; ") + std::string("left out ") + Joined(all);
    }
    return text;
}

}  // namespace qstestrun
