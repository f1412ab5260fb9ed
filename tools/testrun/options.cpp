#include "tools/testrun/options.h"

#include <cstdint>

#include "support/numbers.h"

namespace qstestrun {

const char kUsage[] =
    "usage: qstestrun [--filter PATTERNS] [--exclude PATTERNS] [--exclude-file FILE]\n"
    "                 [--lanes N] [--out FOLDER] [--manifest FILE] [--list]\n"
    "\n"
    "Runs every test program of the kit (qstestrun.json beside it lists them), each\n"
    "with its time limit, and writes junit.xml and report.txt to FOLDER (reports\\\n"
    "beside the kit's list unless given). Exit status 0 when no case failed.\n"
    "\n"
    "  --filter PATTERNS    only these: GoogleTest patterns separated by ':', each a\n"
    "                       program (notices_test, hardening_*) or, with a dot, a case\n"
    "                       (Access.*, Profiles/ProfileResources.*); after a '-', left out\n"
    "  --exclude PATTERNS   leave these out (programs or cases, as above)\n"
    "  --exclude-file FILE  leave out the patterns of FILE, one or more a line, '#' comments\n"
    "  --lanes N            programs at once, from 1 to 8 (default 2); those that need the\n"
    "                       desktop always run one at a time\n"
    "  --list               list the kit's programs and what the patterns leave, and end\n";

namespace {

enum class Takes { Nothing, Text, Lanes };

struct OptionRow {
    const wchar_t* name;
    Takes takes;
};

// One table of the options and what each takes.
const OptionRow kOptions[] = {
    {L"--filter", Takes::Text},  {L"--exclude", Takes::Text}, {L"--exclude-file", Takes::Text},
    {L"--manifest", Takes::Text}, {L"--out", Takes::Text},     {L"--lanes", Takes::Lanes},
    {L"--list", Takes::Nothing}, {L"--help", Takes::Nothing},
};

void Set(Options* options, const std::wstring& name, const std::wstring& value)
{
    if (name == L"--filter")
        options->filters.push_back(value);
    else if (name == L"--exclude")
        options->exclusions.push_back(value);
    else if (name == L"--exclude-file")
        options->excludeFiles.push_back(value);
    else if (name == L"--manifest")
        options->manifest = value;
    else if (name == L"--out")
        options->out = value;
    else if (name == L"--list")
        options->list = true;
    else if (name == L"--help")
        options->help = true;
}

}  // namespace

bool ParseOptions(const std::vector<std::wstring>& arguments, Options* options, std::wstring* error)
{
    Options parsed;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::wstring& argument = arguments[i];
        const OptionRow* row = nullptr;
        for (const OptionRow& option : kOptions)
            if (argument == option.name)
                row = &option;
        if (!row) {
            *error = L"unknown argument " + argument;
            return false;
        }
        if (row->takes == Takes::Nothing) {
            Set(&parsed, argument, L"");
            continue;
        }
        if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
            *error = argument + L" needs a value";
            return false;
        }
        const std::wstring& value = arguments[++i];
        if (row->takes == Takes::Lanes) {
            int64_t lanes = 0;
            if (!ParseNumber(value, 1, 8, &lanes)) {
                *error = L"--lanes takes a number from 1 to 8, not " + value;
                return false;
            }
            parsed.lanes = static_cast<int>(lanes);
            continue;
        }
        Set(&parsed, argument, value);
    }
    *options = parsed;
    return true;
}

}  // namespace qstestrun
