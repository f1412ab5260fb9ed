#include "tools/qssend/options.h"

#include "support/numbers.h"
#include "tools/qssend/commands.h"
#include "tools/qssend/exit_codes.h"

namespace qssend {

namespace {

const char kUsageText[] =
    "usage: qssend --server NAME --command C [--title S] [--text S] [--type U]\n"
    "              [--param1 N] [--param2 N] [--param3 N] [--param4 N]\n"
    "              [--wparam N] [--lparam N] [--ini PATH] [--raw FILE] [--timeout-ms N]\n"
    "       qssend --start PATH --server NAME [--session ID|active] [--timeout-ms N]\n"
    "       qssend --trace-summary FILE [FILE.1] [--json]\n"
    "       qssend --replay FILE [FILE.1] --server NAME [--start PATH [--session ID|active]]\n"
    "              [--fast] [--strict] [--max-pause-ms N] [--json] [--timeout-ms N]\n"
    "       qssend --list-commands [--json] | --version [--json] | --help\n"
    "Options go in any order; -h is --help, -V is --version, --NAME=VALUE is --NAME VALUE.\n"
    "A send prints the answer as one line of JSON: nResult and the fields of the\n"
    "command's response layout. C is a command's name (tapecheck, shutdown, ...;\n"
    "--list-commands shows them all) or its number. Numbers are decimal (optionally\n"
    "negative) or hexadecimal after 0x.\n"
    "--raw sends the file's bytes (at most 1 MiB) as the request frame, unchanged\n"
    "(--command then only chooses how the response is shown, and defaults to the\n"
    "frame's own code).\n"
    "--start starts the monitor as the print path does and waits until it answers\n"
    "command 8 from the process started; it prints {\"pid\":N,\"session\":S}. A name\n"
    "that another process serves already is left to it (exit status 3); a monitor\n"
    "that does not serve is ended. It starts beside qssend, or, run as LocalSystem\n"
    "(a service), in the console's session as its user; --session ID starts it in\n"
    "that session, --session active in the console's, as the session's user (which\n"
    "only LocalSystem may do).\n"
    "--timeout-ms bounds each wait for an answer (default 60000).\n"
    "--trace-summary reads the monitor's trace files (QSMON_TRACE) and prints, per\n"
    "command, the count, the answers with nResult 0 and the latencies in ms.\n"
    "--replay sends the requests of the trace files (FILE.1, the older, first) again,\n"
    "with the recorded pauses between them (none with --fast; a longer one is cut to\n"
    "--max-pause-ms, default 60000, and told), and compares every answer with the\n"
    "recorded one (the computer and user names only with --strict). With --start it\n"
    "starts a monitor for each job of the trace (a job ends with its shutdown) and\n"
    "shuts the last one down at the end unless the trace does; it never shuts down\n"
    "a monitor it did not start.\n"
    "--json prints JSON lines instead of text.\n"
    "Exit status:\n";

constexpr int64_t kInt32Min = -2147483648LL;
constexpr int64_t kUint32Max = 4294967295LL;
constexpr int64_t kLastSessionId = 4294967293LL;  // the two above it are the relay's special values

enum class Id {
    Help, Version, ListCommands, TraceSummary, Replay, Start, Session, Server, Command, Raw, Timeout,
    Json, Fast, Strict, MaxPause, Field,
};

// The modes an option goes with.
enum : unsigned {
    kSend = 1u << static_cast<unsigned>(Options::Mode::Send),
    kStart = 1u << static_cast<unsigned>(Options::Mode::Start),
    kList = 1u << static_cast<unsigned>(Options::Mode::ListCommands),
    kVersion = 1u << static_cast<unsigned>(Options::Mode::Version),
    kSummary = 1u << static_cast<unsigned>(Options::Mode::TraceSummary),
    kReplay = 1u << static_cast<unsigned>(Options::Mode::Replay),
    kPrinting = kSend | kStart | kList | kVersion | kSummary | kReplay,
};

struct OptionInfo {
    const wchar_t* name;
    const wchar_t* letter;  // the one-letter form, or nullptr
    Id id;
    enum { None, One, OneOrTwo } values;
    unsigned modes;  // the modes it goes with; a mode option's own mode among them
    FieldWrite::Field field;
    // Chooses which member of FieldWrite the value fills: text as UTF-16, or number after a range
    // check.
    bool isText;
};

constexpr FieldWrite::Field kNoField = FieldWrite::Field::Title;

// Every option, once.
const OptionInfo kOptions[] = {
    {L"--help", L"-h", Id::Help, OptionInfo::None, ~0u, kNoField, false},
    {L"--version", L"-V", Id::Version, OptionInfo::None, kVersion, kNoField, false},
    {L"--list-commands", nullptr, Id::ListCommands, OptionInfo::None, kList, kNoField, false},
    {L"--trace-summary", nullptr, Id::TraceSummary, OptionInfo::OneOrTwo, kSummary, kNoField, false},
    {L"--replay", nullptr, Id::Replay, OptionInfo::OneOrTwo, kReplay, kNoField, false},
    {L"--start", nullptr, Id::Start, OptionInfo::One, kStart | kReplay, kNoField, false},
    {L"--session", nullptr, Id::Session, OptionInfo::One, kStart | kReplay, kNoField, false},
    {L"--server", nullptr, Id::Server, OptionInfo::One, kSend | kStart | kReplay, kNoField, false},
    {L"--command", nullptr, Id::Command, OptionInfo::One, kSend, kNoField, false},
    {L"--raw", nullptr, Id::Raw, OptionInfo::One, kSend, kNoField, false},
    {L"--timeout-ms", nullptr, Id::Timeout, OptionInfo::One, kSend | kStart | kReplay, kNoField, false},
    {L"--json", nullptr, Id::Json, OptionInfo::None, kPrinting, kNoField, false},
    {L"--fast", nullptr, Id::Fast, OptionInfo::None, kReplay, kNoField, false},
    {L"--strict", nullptr, Id::Strict, OptionInfo::None, kReplay, kNoField, false},
    {L"--max-pause-ms", nullptr, Id::MaxPause, OptionInfo::One, kReplay, kNoField, false},
    {L"--title", nullptr, Id::Field, OptionInfo::One, kSend, FieldWrite::Field::Title, true},
    {L"--text", nullptr, Id::Field, OptionInfo::One, kSend, FieldWrite::Field::Text, true},
    {L"--ini", nullptr, Id::Field, OptionInfo::One, kSend, FieldWrite::Field::IniPath, true},
    {L"--type", nullptr, Id::Field, OptionInfo::One, kSend, FieldWrite::Field::Type, false},
    {L"--param1", nullptr, Id::Field, OptionInfo::One, kSend, FieldWrite::Field::Param1, false},
    {L"--param2", nullptr, Id::Field, OptionInfo::One, kSend, FieldWrite::Field::Param2, false},
    {L"--param3", nullptr, Id::Field, OptionInfo::One, kSend, FieldWrite::Field::Param3, false},
    {L"--param4", nullptr, Id::Field, OptionInfo::One, kSend, FieldWrite::Field::Param4, false},
    {L"--wparam", nullptr, Id::Field, OptionInfo::One, kSend, FieldWrite::Field::WParam, false},
    {L"--lparam", nullptr, Id::Field, OptionInfo::One, kSend, FieldWrite::Field::LParam, false},
};

const OptionInfo* FindOption(const std::wstring& word)
{
    for (const OptionInfo& option : kOptions)
        if (word == option.name || (option.letter && word == option.letter))
            return &option;
    return nullptr;
}

bool LooksLikeOption(const std::wstring& word) { return word.size() > 1 && word[0] == L'-'; }

// The option that selects the mode, as the messages name it.
const wchar_t* ModeOption(Options::Mode mode)
{
    for (const OptionInfo& option : kOptions)
        if (option.modes == (1u << static_cast<unsigned>(mode)) && option.id != Id::Help)
            return option.name;
    return mode == Options::Mode::Start ? L"--start" : L"a send";
}

bool Number(const std::wstring& name, const std::wstring& value, int64_t least, int64_t most, int64_t* number,
            std::wstring* error)
{
    if (ParseNumber(value, least, most, number))
        return true;
    *error = name + L" " + value + L": not a number from " + std::to_wstring(least) + L" to " +
             std::to_wstring(most);
    return false;
}

// One option with its values, into options.
bool Take(const OptionInfo& option, const std::wstring& name, const std::vector<std::wstring>& values,
          Options* options, std::wstring* error)
{
    int64_t number = 0;
    switch (option.id) {
    case Id::Help:
    case Id::Version:
    case Id::ListCommands:
        break;
    case Id::Json:
        options->json = true;
        break;
    case Id::Fast:
        options->fast = true;
        break;
    case Id::Strict:
        options->strict = true;
        break;
    case Id::TraceSummary:
    case Id::Replay:
        options->tracePaths = values;
        break;
    case Id::Start:
        options->startPath = values[0];
        break;
    case Id::Session:
        if (values[0] == L"active") {
            options->session = Options::Session::Active;
        } else if (ParseNumber(values[0], 0, kLastSessionId, &number)) {
            options->session = Options::Session::Id;
            options->sessionId = static_cast<uint32_t>(number);
        } else {
            *error = name + L" " + values[0] + L": neither active nor a session id from 0 to " +
                     std::to_wstring(kLastSessionId);
            return false;
        }
        break;
    case Id::Server:
        if (values[0].empty()) {
            *error = name + L": the name is empty";
            return false;
        }
        options->server = values[0];
        break;
    case Id::Command:
        if (const CommandInfo* named = FindCommandByName(values[0])) {
            options->command = named->code;
        } else if (ParseNumber(values[0], kInt32Min, kUint32Max, &number)) {
            options->command = static_cast<int32_t>(static_cast<uint32_t>(number));
        } else {
            *error = name + L" " + values[0] + L": no such command (--list-commands names them)";
            return false;
        }
        options->hasCommand = true;
        break;
    case Id::Raw:
        options->rawPath = values[0];
        options->hasRaw = true;
        break;
    case Id::Timeout:
    case Id::MaxPause:
        if (!Number(name, values[0], 0, kUint32Max, &number, error))
            return false;
        (option.id == Id::Timeout ? options->timeoutMs : options->maxPauseMs) = static_cast<uint32_t>(number);
        break;
    case Id::Field: {
        FieldWrite write{option.field, {}, 0};
        if (option.isText)
            write.text.assign(values[0].begin(), values[0].end());
        else if (Number(name, values[0], kInt32Min, kUint32Max, &number, error))
            write.number = static_cast<uint32_t>(number);
        else
            return false;
        options->fields.push_back(write);
        break;
    }
    }
    return true;
}

}  // namespace

std::string Usage()
{
    std::string usage = kUsageText;
    for (const ExitCodeInfo& exit : kExitCodes)
        usage += " " + std::to_string(exit.code) + " " + exit.meaning + "\n";
    return usage;
}

bool ParseOptions(int argc, const wchar_t* const* argv, Options* options, std::wstring* error)
{
    *options = Options();
    std::vector<const OptionInfo*> given;
    const OptionInfo* modeOption = nullptr;
    for (int i = 1; i < argc; ++i) {
        std::wstring word = argv[i];
        std::vector<std::wstring> values;
        bool joined = false;
        if (word.compare(0, 2, L"--") == 0 && word.find(L'=') != std::wstring::npos) {
            values.push_back(word.substr(word.find(L'=') + 1));
            word.resize(word.find(L'='));
            joined = true;
        }
        const OptionInfo* option = FindOption(word);
        if (!option) {
            *error = LooksLikeOption(word) ? L"unknown option " + word : L"unexpected argument " + word;
            return false;
        }
        if (option->id == Id::Help && !joined) {
            options->mode = Options::Mode::Help;
            return true;
        }
        // A value is the next word, whatever it looks like (-1 is a number),
        // unless it is an option of this table.
        const auto valueAt = [&](int at) { return at < argc && !FindOption(argv[at]); };
        if (option->values == OptionInfo::None && joined) {
            *error = word + L" takes no value";
            return false;
        }
        if (option->values != OptionInfo::None && !joined) {
            if (!valueAt(i + 1)) {
                *error = word + (option->values == OptionInfo::OneOrTwo ? L" needs a file" : L" needs a value");
                return false;
            }
            values.push_back(argv[++i]);
        }
        if (option->values == OptionInfo::OneOrTwo && valueAt(i + 1) && !LooksLikeOption(argv[i + 1]))
            values.push_back(argv[++i]);
        const bool selectsMode = option->id == Id::Version || option->id == Id::ListCommands ||
                                 option->id == Id::TraceSummary || option->id == Id::Replay;
        if (selectsMode) {
            if (modeOption) {
                *error = modeOption == option ? word + L" is given twice"
                                              : word + L" does not go with " + modeOption->name;
                return false;
            }
            modeOption = option;
        }
        if (!Take(*option, word, values, options, error))
            return false;
        given.push_back(option);
    }

    if (modeOption) {
        options->mode = modeOption->id == Id::Version        ? Options::Mode::Version
                        : modeOption->id == Id::ListCommands ? Options::Mode::ListCommands
                        : modeOption->id == Id::TraceSummary ? Options::Mode::TraceSummary
                                                             : Options::Mode::Replay;
    } else if (!options->startPath.empty()) {
        options->mode = Options::Mode::Start;
    }
    const unsigned mode = 1u << static_cast<unsigned>(options->mode);
    for (const OptionInfo* option : given) {
        if (option->modes & mode)
            continue;
        if (option->modes == kReplay)
            *error = std::wstring(option->name) + L" goes only with --replay";
        else
            *error = std::wstring(option->name) + L" does not go with " + ModeOption(options->mode);
        return false;
    }
    if (options->session != Options::Session::Default && options->startPath.empty()) {
        *error = L"--session goes only with --start";
        return false;
    }
    const bool needsServer = options->mode == Options::Mode::Send || options->mode == Options::Mode::Start ||
                             options->mode == Options::Mode::Replay;
    if (needsServer && options->server.empty()) {
        *error = L"--server is required";
        return false;
    }
    if (options->mode == Options::Mode::Send && !options->hasCommand && !options->hasRaw) {
        *error = L"--command (or --raw) is required";
        return false;
    }
    return true;
}

}  // namespace qssend
