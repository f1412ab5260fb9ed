/*
 * Turns qssend's arguments into one Options record, or a one-line reason for refusing them.
 * ParseOptions first resets the record, then picks a grammar: a --replay anywhere hands the whole
 * line to ParseReplayOptions, a leading --trace-summary takes only files, and otherwise options
 * are read as name and value pairs, save the two listing options that stand alone. Request fields
 * are collected as a list of writes in the order given. Required and conflicting options are
 * checked after the loops, so their order is free.
 */
#include "tools/qssend/options.h"

#include "tools/qssend/commands.h"

namespace qssend {

const char kUsage[] =
    "usage: qssend --server NAME --command C [--title S] [--text S] [--type U]\n"
    "              [--param1 N] [--param2 N] [--param3 N] [--param4 N]\n"
    "              [--wparam N] [--lparam N] [--ini PATH] [--raw FILE] [--timeout-ms N]\n"
    "       qssend --start PATH --server NAME [--timeout-ms N]\n"
    "       qssend --trace-summary FILE [FILE.1]\n"
    "       qssend --replay FILE [FILE.1] --server NAME [--start PATH] [--fast] [--strict]\n"
    "              [--json] [--timeout-ms N]\n"
    "       qssend --list-commands | --version\n"
    "C is a command's name (tapecheck, shutdown, ...; --list-commands shows them\n"
    "all) or its number. Numbers are decimal (optionally negative) or hexadecimal\n"
    "after 0x.\n"
    "--raw sends the file's bytes as the request frame, unchanged (--command then\n"
    "only chooses how the response is shown, and defaults to the frame's own code).\n"
    "--trace-summary reads the monitor's trace files (QSMON_TRACE) and prints, per\n"
    "command, the count, the answers with nResult 0 and the latencies in ms.\n"
    "--replay sends the requests of the trace files (FILE.1, the older, first) again,\n"
    "with the recorded pauses between them (none with --fast), each waiting up to\n"
    "--timeout-ms for its answer, and compares every answer with the recorded one\n"
    "(the computer and user names only with --strict). --start starts the monitor\n"
    "first and shuts it down at the end unless the trace does.\n"
    "Exit status: 0 answered (a replay: every answer the same), 1 a replayed answer\n"
    "differs, 2 bad arguments or a file that cannot be read, 3 server unreachable or\n"
    "no answer in time.\n";

namespace {

// Together these bounds accept a 32-bit value written either signed or unsigned: -1 and 0xFFFFFFFF
// both pass and become the same bits once cast.
constexpr int64_t kInt32Min = -2147483648LL;
constexpr int64_t kUint32Max = 4294967295LL;

// Copies unit by unit, which keeps surrogate pairs whole because wchar_t is 16 bits on Windows.
std::u16string ToU16(const std::wstring& text) { return std::u16string(text.begin(), text.end()); }

struct FieldOption {
    const wchar_t* name;
    FieldWrite::Field field;
    // Chooses which member of FieldWrite the value fills: text as UTF-16, or number after a range
    // check.
    bool isText;
};

const FieldOption kFieldOptions[] = {
    {L"--title", FieldWrite::Field::Title, true},     {L"--text", FieldWrite::Field::Text, true},
    {L"--ini", FieldWrite::Field::IniPath, true},     {L"--type", FieldWrite::Field::Type, false},
    {L"--param1", FieldWrite::Field::Param1, false},  {L"--param2", FieldWrite::Field::Param2, false},
    {L"--param3", FieldWrite::Field::Param3, false},  {L"--param4", FieldWrite::Field::Param4, false},
    {L"--wparam", FieldWrite::Field::WParam, false},  {L"--lparam", FieldWrite::Field::LParam, false},
};

}  // namespace

// Reads an optional minus, an optional 0x and then digits to the very end; spaces, a plus sign or
// an empty text are refused. -0x10 gives -16, 010 gives 10 because there is no octal, and *value
// is left alone on failure.
bool ParseNumber(const std::wstring& text, int64_t minimum, int64_t maximum, int64_t* value)
{
    size_t i = 0;
    const bool negative = i < text.size() && text[i] == L'-';
    if (negative)
        ++i;
    unsigned base = 10;
    if (i + 1 < text.size() && text[i] == L'0' && (text[i + 1] == L'x' || text[i + 1] == L'X')) {
        base = 16;
        i += 2;
    }
    // Catches an empty text, a lone - and a bare 0x, which would otherwise pass as 0.
    if (i == text.size())
        return false;
    uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const wchar_t c = text[i];
        unsigned digit;
        if (c >= L'0' && c <= L'9')
            digit = static_cast<unsigned>(c - L'0');
        else if (base == 16 && c >= L'a' && c <= L'f')
            digit = static_cast<unsigned>(c - L'a' + 10);
        else if (base == 16 && c >= L'A' && c <= L'F')
            digit = static_cast<unsigned>(c - L'A' + 10);
        else
            return false;
        magnitude = magnitude * base + digit;
        // Stopping here keeps the next step from overflowing: at most 2^40 times 16 plus 15 still
        // fits in 64 bits, however many digits follow. It also keeps the cast to int64_t below in
        // range.
        if (magnitude > (1ULL << 40))
            return false;  // far out of any range asked for
    }
    const int64_t result = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    if (result < minimum || result > maximum)
        return false;
    *value = result;
    return true;
}

namespace {

bool IsOptionName(const std::wstring& text) { return text.compare(0, 2, L"--") == 0; }

bool ParseTimeout(const std::wstring& value, Options* options, std::wstring* error)
{
    int64_t number = 0;
    if (!ParseNumber(value, 0, kUint32Max, &number)) {
        *error = L"bad number for --timeout-ms: " + value;
        return false;
    }
    options->timeoutMs = static_cast<uint32_t>(number);
    return true;
}

// --replay FILE [FILE.1] and the options that go with it, in any order.
bool ParseReplayOptions(int argc, const wchar_t* const* argv, Options* options, std::wstring* error)
{
    options->mode = Options::Mode::Replay;
    for (int i = 1; i < argc; ++i) {
        const std::wstring name = argv[i];
        if (name == L"--replay") {
            // A second --replay finds tracePaths filled and is refused. The argument after it must
            // not look like an option, so --replay --fast is an error rather than a file called
            // --fast.
            if (!options->tracePaths.empty() || i + 1 >= argc || IsOptionName(argv[i + 1])) {
                *error = L"--replay takes one or two files, once";
                return false;
            }
            options->tracePaths.push_back(argv[++i]);
            // The second file is optional: the next argument is taken as one unless it starts with
            // --.
            if (i + 1 < argc && !IsOptionName(argv[i + 1]))
                options->tracePaths.push_back(argv[++i]);
        } else if (name == L"--fast") {
            options->fast = true;
        } else if (name == L"--strict") {
            options->strict = true;
        } else if (name == L"--json") {
            options->json = true;
        } else if (name == L"--server" || name == L"--start" || name == L"--timeout-ms") {
            if (i + 1 >= argc) {
                *error = L"missing value after " + name;
                return false;
            }
            const std::wstring value = argv[++i];
            if (name == L"--server") {
                options->server = value;
                options->hasServer = true;
            } else if (name == L"--start") {
                // Mode stays Replay: here --start only names a program, while in ParseOptions it
                // selects a mode of its own.
                options->startPath = value;
            } else if (!ParseTimeout(value, options, error)) {
                return false;
            }
        } else {
            *error = IsOptionName(name) ? name + L" does not go with --replay" : L"unexpected argument " + name;
            return false;
        }
    }
    if (!options->hasServer) {
        *error = L"--server is required";
        return false;
    }
    return true;
}

}  // namespace

bool ParseOptions(int argc, const wchar_t* const* argv, Options* options, std::wstring* error)
{
    *options = Options();
    // Replay has options without values, which the pairwise loop below could not read, so it has
    // to be recognised before anything else is parsed.
    for (int i = 1; i < argc; ++i)
        if (std::wstring(argv[i]) == L"--replay")
            return ParseReplayOptions(argc, argv, options, error);
    if (argc >= 2 && std::wstring(argv[1]) == L"--trace-summary") {
        if (argc < 3 || argc > 4) {
            *error = L"--trace-summary takes one or two files";
            return false;
        }
        options->mode = Options::Mode::TraceSummary;
        // argc is 3 or 4 here, so this copies one or two paths, in the order given.
        options->tracePaths.assign(argv + 2, argv + argc);
        return true;
    }
    for (int i = 1; i < argc; ++i) {
        const std::wstring name = argv[i];
        if (name == L"--list-commands" || name == L"--version") {
            // argc counts the program name, so 2 means the option stands alone.
            if (argc != 2) {
                *error = name + L" takes no other arguments";
                return false;
            }
            options->mode = name == L"--version" ? Options::Mode::Version : Options::Mode::ListCommands;
            return true;
        }
        if (i + 1 >= argc) {
            *error = IsOptionName(name) ? L"missing value after " + name : L"unexpected argument " + name;
            return false;
        }
        // From here on each option takes a value, which is consumed whatever it looks like, so
        // --param1 -5 and --title --x both work.
        const std::wstring value = argv[++i];
        int64_t number = 0;
        if (name == L"--server") {
            options->server = value;
            options->hasServer = true;
        } else if (name == L"--start") {
            options->mode = Options::Mode::Start;
            options->startPath = value;
        } else if (name == L"--command") {
            // A name is tried before a number, so a numeric text is parsed only when no command
            // bears it as its name.
            if (const CommandInfo* named = FindCommandByName(value)) {
                options->command = named->code;
            } else if (ParseNumber(value, kInt32Min, kUint32Max, &number)) {
                // Going through uint32_t wraps an upper-half value to its negative twin:
                // 0xFFFFFFFF and -1 both give -1.
                options->command = static_cast<int32_t>(static_cast<uint32_t>(number));
            } else {
                *error = L"unknown command " + value + L" (qssend --list-commands shows the names)";
                return false;
            }
            options->hasCommand = true;
        } else if (name == L"--raw") {
            options->rawPath = value;
            options->hasRaw = true;
        } else if (name == L"--timeout-ms") {
            if (!ParseTimeout(value, options, error))
                return false;
        } else {
            const FieldOption* option = nullptr;
            for (const auto& candidate : kFieldOptions)
                if (name == candidate.name)
                    option = &candidate;
            if (!option) {
                *error = L"unknown option " + name;
                return false;
            }
            FieldWrite write{option->field, {}, 0};
            if (option->isText) {
                write.text = ToU16(value);
            } else if (ParseNumber(value, kInt32Min, kUint32Max, &number)) {
                write.number = static_cast<uint32_t>(number);
            } else {
                *error = L"bad number for " + name + L": " + value;
                return false;
            }
            // A repeated option adds a further entry instead of replacing the earlier one.
            options->fields.push_back(write);
        }
    }
    if (!options->hasServer) {
        *error = L"--server is required";
        return false;
    }
    if (options->mode == Options::Mode::Start) {
        // Checked once all arguments are seen, as --command may come before or after --start.
        if (options->hasCommand || options->hasRaw || !options->fields.empty()) {
            *error = L"--start takes only --server and --timeout-ms";
            return false;
        }
        return true;
    }
    // --raw alone is enough, because RunSend then takes the code from the frame itself.
    if (!options->hasCommand && !options->hasRaw) {
        *error = L"--command is required";
        return false;
    }
    return true;
}

}  // namespace qssend
