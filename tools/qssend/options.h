// The command line of qssend: one table of options, read in any order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qssend {

// One field of the request set from the command line. Fields overlap, so
// they are written in the order given: the last writer wins.
struct FieldWrite {
    enum class Field { Title, Text, IniPath, Type, Param1, Param2, Param3, Param4, WParam, LParam } field;
    std::u16string text;  // string fields
    uint32_t number = 0;  // number fields, as their 32 bits
};

struct Options {
    enum class Mode { Send, Start, ListCommands, Version, Help, TraceSummary, Replay } mode = Mode::Send;
    std::wstring server;
    std::wstring startPath;  // --start: the monitor to start (with --replay: one per job)
    // --session: where --start starts it; beside qssend (or, from a service,
    // in the console's session) unless given.
    enum class Session { Default, Active, Id } session = Session::Default;
    uint32_t sessionId = 0;  // Session::Id
    bool hasCommand = false;
    int32_t command = 0;
    std::vector<FieldWrite> fields;
    bool hasRaw = false;
    std::wstring rawPath;
    uint32_t timeoutMs = 60000;
    std::vector<std::wstring> tracePaths;  // --trace-summary, --replay: FILE, then FILE.1 when given
    bool fast = false;                     // --replay: no pauses between requests
    bool strict = false;                   // --replay: the computer and user names count too
    uint32_t maxPauseMs = 60000;           // --replay: longer recorded pauses are cut to this
    bool json = false;                     // JSON lines instead of text
};

// Reads argv[1..argc-1]. False with a one-line reason that names the
// argument (the caller adds where the usage is) for: an option that is not
// known, wherever it stands; an option without its value; a value that is
// not one of the option's; a word that is no option's value; an option that
// does not go with the others; a required one missing. --help (-h) anywhere
// before the first error asks for the usage alone.
bool ParseOptions(int argc, const wchar_t* const* argv, Options* options, std::wstring* error);

// The whole usage, with the exit codes, as --help prints it.
std::string Usage();

}  // namespace qssend
