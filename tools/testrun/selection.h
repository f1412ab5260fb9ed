// Which programs and cases of the kit run, from GoogleTest-style patterns
// (* any text, ? one character, ':' between patterns). A pattern with a dot
// names cases (Suite.Case, Prefix/Suite.Case/3); one without names programs
// (notices_test, hardening_*). Plain C++.
//
//   filter   "POSITIVE[-NEGATIVE]", as GoogleTest's own: a case runs when
//            its program or its name matches a positive pattern (every
//            case when there is none) and neither matches a negative one
//   exclude  patterns left out, the same as negative ones of the filter
#pragma once

#include <string>
#include <vector>

namespace qstestrun {

// GoogleTest's matching of one pattern against a whole name.
bool MatchesPattern(const std::string& pattern, const std::string& name);

// The patterns of a list: separated by ':', white space or line ends; on
// each line, text from '#' on is a comment (the form of an exclusion file).
std::vector<std::string> PatternsOf(const std::string& list);

class CSelection {
public:
    void AddFilter(const std::string& filter);
    void AddExclusions(const std::string& list);

    // Whether any case of the program can run.
    bool Runs(const std::string& program) const;

    // The program's --gtest_filter value: "*" when every case runs.
    std::string CaseFilter(const std::string& program) const;

    // The patterns given, for the report: empty when everything runs.
    std::string Describe() const;

private:
    void Add(const std::vector<std::string>& patterns, bool leftOut);
    bool ProgramTaken(const std::string& program) const;

    std::vector<std::string> m_programs;  // positive, by program
    std::vector<std::string> m_cases;     // positive, by case
    std::vector<std::string> m_leftPrograms;
    std::vector<std::string> m_leftCases;
};

}  // namespace qstestrun
