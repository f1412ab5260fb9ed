// qsoperator: does what the person at the screen would do with one of the
// monitor's dialogs or message boxes. It finds the window by its caption,
// prints one line with what the window shows and what was done to it, takes
// its picture, ticks boxes and presses buttons or keys. Or it makes sure that
// a window has gone from the screen.
//
// Exit codes: 0 every step done, 2 bad arguments, 3 the window did not
// appear or a step failed (the reason goes to standard error).
#include <windows.h>

#include <string>
#include <vector>

#include "tools/operator/dialog_picture.h"
#include "tools/operator/dialog_text.h"
#include "tools/operator/operator_options.h"
#include "tools/driver/operator_input.h"
#include "tools/driver/text.h"
#include "tools/driver/wait.h"
#include "tools/driver/window_search.h"

namespace {

constexpr int kExitDone = 0;
constexpr int kExitUsage = 2;
constexpr int kExitFailed = 3;

void Write(DWORD stream, const std::string& text)
{
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(stream), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

qsui::Outcome WaitDisabled(HWND hwnd, int id, DWORD timeoutMs)
{
    const bool disabled = qsui::WaitFor(
        [&]() {
            const qsui::WindowInfo w = qsui::InspectWindow(hwnd, true);
            const qsui::ControlInfo* control = w.Control(id);
            return control && !control->enabled;
        },
        timeoutMs);
    if (disabled)
        return qsui::Outcome::Success();
    return qsui::Outcome::Failure("control " + std::to_string(id) + " is still enabled after " +
                                  std::to_string(timeoutMs) + " ms: " +
                                  qsui::InspectWindow(hwnd, true).Describe());
}

// Takes one step; *done gets what the operator did, in words (empty for a
// picture, which changes nothing on screen).
qsui::Outcome TakeStep(HWND hwnd, const qsop::Step& step, DWORD timeoutMs, std::string* done)
{
    const qsui::WindowInfo window = qsui::InspectWindow(hwnd, true);
    const std::string name = qsop::ControlName(window, step.id);
    switch (step.kind) {
    case qsop::StepKind::Picture:
        done->clear();
        return qsop::TakePicture(hwnd, step.path, timeoutMs);
    case qsop::StepKind::Tick:
        *done = "ticks " + name;
        return qsui::SetCheckBox(hwnd, step.id, true);
    case qsop::StepKind::Clear:
        *done = "clears " + name;
        return qsui::SetCheckBox(hwnd, step.id, false);
    case qsop::StepKind::Press:
        *done = "presses " + name;
        return qsui::ClickButton(hwnd, step.id);
    case qsop::StepKind::Enter:
        *done = "presses Enter";
        return qsui::PressEnter(hwnd);
    case qsop::StepKind::Escape:
        *done = "presses Esc";
        return qsui::PressEscape(hwnd);
    case qsop::StepKind::WaitDisabled:
        *done = name + " greys out";
        return WaitDisabled(hwnd, step.id, timeoutMs);
    case qsop::StepKind::WaitGone:
        *done = "it closes";
        return qsui::WaitForGone(hwnd, timeoutMs);
    case qsop::StepKind::InFront:
        // Where the operator would see it at once: nothing to say when it is.
        done->clear();
        return qsui::WaitForState(
            hwnd, [](const qsui::WindowInfo& w) { return w.visible && w.foreground && w.topmost; },
            "the window to be in the foreground and topmost", timeoutMs);
    }
    return qsui::Outcome::Failure("unknown step");
}

int Run(int argc, wchar_t** argv)
{
    qsop::Options options;
    std::wstring error;
    if (!qsop::ParseOptions(argc, argv, &options, &error)) {
        Write(STD_ERROR_HANDLE, "qsoperator: " + qsui::Narrow(error) + "\n" + qsop::kUsage);
        return kExitUsage;
    }

    const qsui::WindowMatch match = qsui::WindowMatch::Caption(options.processId, options.caption);
    if (options.absent) {
        const std::string caption = "\xE3\x80\x8C" + qsui::Narrow(options.caption) + "\xE3\x80\x8D";  // 「」
        if (qsui::WaitFor([&]() { return qsui::FindWindows(match).empty(); }, options.timeoutMs)) {
            Write(STD_OUTPUT_HANDLE, caption + " is not on screen\n");
            return kExitDone;
        }
        Write(STD_ERROR_HANDLE, "qsoperator: " + caption + " is still on screen after " +
                                    std::to_string(options.timeoutMs) + " ms\n");
        return kExitFailed;
    }

    HWND hwnd = nullptr;
    qsui::Outcome found = qsui::WaitForWindow(match, options.timeoutMs, &hwnd);
    qsui::WindowInfo settled;
    if (found)
        found = qsui::WaitForSettled(hwnd, options.timeoutMs, &settled);
    if (!found) {
        Write(STD_ERROR_HANDLE, "qsoperator: " + found.message + "\n");
        return kExitFailed;
    }

    std::string line = qsop::DescribeForOperator(settled);
    const char* separator = " \xE2\x86\x92 ";  // " → "
    int exitCode = kExitDone;
    for (const qsop::Step& step : options.steps) {
        std::string done;
        const qsui::Outcome outcome = TakeStep(hwnd, step, options.timeoutMs, &done);
        if (!done.empty()) {
            line += separator + done;
            separator = ", ";
        }
        if (!outcome) {
            Write(STD_ERROR_HANDLE, "qsoperator: " + outcome.message + "\n");
            exitCode = kExitFailed;
            break;
        }
    }
    Write(STD_OUTPUT_HANDLE, line + "\n");
    return exitCode;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    try {
        return Run(argc, argv);
    } catch (...) {
        Write(STD_ERROR_HANDLE, "qsoperator: out of memory\n");
        return kExitFailed;
    }
}
