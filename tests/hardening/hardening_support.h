// What the hardening tests share: the figures they report, sizes taken from
// the environment (the long form runs the same tests bigger), the operator's
// answer to one dialog, and waits on the monitor's threads and windows.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tools/driver/process_figures.h"
#include "tools/driver/operator_action.h"
#include "tools/driver/operator_input.h"
#include "tools/driver/outcome.h"
#include "tools/driver/wait.h"

namespace qshard {

// The monitor's figures are read as the bench reads them.
using qsui::CountThreads;
using qsui::ProcessFigures;
using qsui::ReadProcessFigures;

// The value of the environment variable as a number, or fallback when it is
// not set or not a number.
uint64_t EnvNumber(const char* name, uint64_t fallback);

// Prints "[ FIGURE ] name: value" and appends the same line to the file
// that QS_HARDENING_FIGURES names, when set; also a property of the test.
void ReportFigure(const std::string& name, const std::string& value);
void ReportFigures(const std::string& name, const ProcessFigures& figures);

// What the monitor may keep of a run: allocator and window-system caches
// settle after the first cycles; anything that grows with the number of
// requests or dialogs goes past these.
constexpr unsigned long kHandleSlack = 8;
constexpr unsigned long long kPrivateSlackBytes = 4ull << 20;

// The end figures show nothing kept since the start: the same threads, and
// handles and private bytes within the slack.
::testing::AssertionResult NothingKept(const ProcessFigures& start, const ProcessFigures& end);

// Text quoted for a command line.
std::wstring Quoted(const std::wstring& text);

// Finds the visible window of the process with this caption, waits until
// it has settled, does what the operator does, and waits until it is gone.
qsui::Outcome AnswerDialog(DWORD processId, const std::wstring& caption, const qsui::OperatorAction& action,
                           DWORD timeoutMs = qsui::kWindowWaitMs);

// Visible top-level windows of the process.
size_t VisibleWindowCount(DWORD processId);

}  // namespace qshard
