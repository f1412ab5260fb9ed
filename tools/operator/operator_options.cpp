#include "tools/operator/operator_options.h"

#include "support/numbers.h"

namespace qsop {

const char kUsage[] =
    "usage: qsoperator --caption TEXT [--pid N] [--timeout-ms N]\n"
    "                  [--shot FILE.png] [--check ID] [--uncheck ID] [--click ID]\n"
    "                  [--enter] [--esc] [--wait-disabled ID] [--wait-gone] [--in-front] ...\n"
    "       qsoperator --caption TEXT [--pid N] [--timeout-ms N] --absent\n"
    "Finds the visible window with exactly this caption (of process N), prints one\n"
    "line with what it shows and what was done, and takes the steps in order.\n"
    "With --absent, waits until no such window is on screen.\n";

namespace {

struct StepOption {
    const wchar_t* name;
    StepKind kind;
    enum { None, Id, Path } argument;
};

const StepOption kStepOptions[] = {
    {L"--shot", StepKind::Picture, StepOption::Path},
    {L"--check", StepKind::Tick, StepOption::Id},
    {L"--uncheck", StepKind::Clear, StepOption::Id},
    {L"--click", StepKind::Press, StepOption::Id},
    {L"--enter", StepKind::Enter, StepOption::None},
    {L"--esc", StepKind::Escape, StepOption::None},
    {L"--wait-disabled", StepKind::WaitDisabled, StepOption::Id},
    {L"--wait-gone", StepKind::WaitGone, StepOption::None},
    {L"--in-front", StepKind::InFront, StepOption::None},
};

}  // namespace

bool ParseOptions(int argc, wchar_t** argv, Options* options, std::wstring* error)
{
    bool haveCaption = false;
    for (int i = 1; i < argc; ++i) {
        const std::wstring name = argv[i];
        const wchar_t* value = i + 1 < argc ? argv[i + 1] : nullptr;
        int64_t number = 0;
        if (name == L"--caption" && value) {
            options->caption = value;
            haveCaption = true;
            ++i;
            continue;
        }
        if (name == L"--pid" && value && ParseNumber(value, 0, 0xFFFFFFFFLL, &number)) {
            options->processId = static_cast<DWORD>(number);
            ++i;
            continue;
        }
        if (name == L"--absent") {
            options->absent = true;
            continue;
        }
        if (name == L"--timeout-ms" && value && ParseNumber(value, 0, 0x7FFFFFFFLL, &number)) {
            options->timeoutMs = static_cast<DWORD>(number);
            ++i;
            continue;
        }
        const StepOption* known = nullptr;
        for (const StepOption& option : kStepOptions)
            if (name == option.name)
                known = &option;
        if (!known) {
            *error = L"unknown or incomplete option " + name;
            return false;
        }
        Step step;
        step.kind = known->kind;
        if (known->argument == StepOption::Id) {
            if (!value || !ParseNumber(value, 0, 0xFFFF, &number)) {
                *error = name + L" needs a control id";
                return false;
            }
            step.id = static_cast<int>(number);
            ++i;
        } else if (known->argument == StepOption::Path) {
            if (!value || !*value) {
                *error = name + L" needs a file name";
                return false;
            }
            step.path = value;
            ++i;
        }
        options->steps.push_back(step);
    }
    if (!haveCaption) {
        *error = L"--caption is required";
        return false;
    }
    if (options->absent && !options->steps.empty()) {
        *error = L"--absent takes no steps";
        return false;
    }
    return true;
}

}  // namespace qsop
