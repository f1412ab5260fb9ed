#include "hardening/hardening_support.h"

#include <cstdio>
#include <cstdlib>

#include "base/handle.h"
#include "tools/driver/paths.h"
#include "tools/driver/text.h"
#include "tools/driver/window_info.h"
#include "tools/driver/window_search.h"

namespace qshard {

uint64_t EnvNumber(const char* name, uint64_t fallback)
{
    const char* value = std::getenv(name);
    if (!value || !*value)
        return fallback;
    char* end = nullptr;
    const unsigned long long n = std::strtoull(value, &end, 10);
    // The whole text must be consumed: "20" gives 20, while "20x" stops at the x and gives the
    // fallback.
    return end && *end == '\0' ? n : fallback;
}

void ReportFigure(const std::string& name, const std::string& value)
{
    const std::string line = "[ FIGURE   ] " + name + ": " + value;
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    ::testing::Test::RecordProperty(name, value);
    const char* path = std::getenv("QS_HARDENING_FIGURES");
    if (!path || !*path)
        return;
    // Opened and closed per line, in append mode, so earlier figures stay; if it cannot be opened,
    // the test carries on.
    if (FILE* file = std::fopen(path, "ab")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

void ReportFigures(const std::string& name, const ProcessFigures& figures)
{
    ReportFigure(name, figures.Describe());
}

::testing::AssertionResult NothingKept(const ProcessFigures& start, const ProcessFigures& end)
{
    // Threads must match exactly, so a lost one fails too. Handles may fall freely: from 100, 108
    // passes and 109 fails.
    if (end.threads == start.threads && end.handles <= start.handles + kHandleSlack &&
        end.privateBytes <= start.privateBytes + kPrivateSlackBytes)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at the start " << start.Describe() << ", at the end " << end.Describe();
}

std::wstring Quoted(const std::wstring& text)
{
    return L"\"" + text + L"\"";
}

qsui::Outcome AnswerDialog(DWORD processId, const std::wstring& caption, const qsui::OperatorAction& action,
                           DWORD timeoutMs)
{
    HWND dialog = nullptr;
    qsui::Outcome step = qsui::WaitForWindow(qsui::WindowMatch::Caption(processId, caption), timeoutMs, &dialog);
    if (!step)
        return step;
    qsui::WindowInfo settled;
    // Each wait gets the full timeoutMs, so the call can last about three times that.
    if (!(step = qsui::WaitForSettled(dialog, timeoutMs, &settled)))
        return step;
    if (!(step = qsui::Perform(dialog, action)))
        return step;
    return qsui::WaitForGone(dialog, timeoutMs);
}

size_t VisibleWindowCount(DWORD processId)
{
    size_t n = 0;
    for (HWND hwnd : qsui::TopLevelWindows(processId))
        if (IsWindowVisible(hwnd))
            ++n;
    return n;
}

}  // namespace qshard
