// The run as a JUnit XML report: one testsuite per program run (shard),
// one testcase per case, with the case's output in its failure and a skip's
// reason in its skipped element. Plain C++.
#pragma once

#include <string>
#include <vector>

#include "tools/testrun/program_result.h"

namespace qstestrun {

// Text as XML character data or an attribute's value: the five special
// characters escaped, bytes that are not UTF-8 and characters XML does not
// allow replaced by U+FFFD.
std::string XmlText(const std::string& text);

// name: the report's own, on its testsuites element.
std::string JunitReport(const std::string& name, const std::vector<ProgramRun>& runs);

}  // namespace qstestrun
