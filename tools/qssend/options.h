// The command line of qssend.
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
    enum class Mode { Send, Start, ListCommands, Version, TraceSummary, Replay } mode = Mode::Send;
    std::wstring server;
    bool hasServer = false;
    std::wstring startPath;  // --start
    bool hasCommand = false;
    int32_t command = 0;
    std::vector<FieldWrite> fields;
    bool hasRaw = false;
    std::wstring rawPath;
    uint32_t timeoutMs = 60000;
    std::vector<std::wstring> tracePaths;  // --trace-summary, --replay: FILE, then FILE.1 when given
    bool fast = false;    // --replay: no pauses between requests
    bool strict = false;  // --replay: the computer and user names count too
    bool json = false;    // --replay: JSON lines instead of text
};

// Parses argv[1..argc-1]. On failure returns false with a one-line reason.
// --list-commands, --version and --trace-summary stand alone; --replay
// takes its own options (--start there starts the monitor to replay to).
bool ParseOptions(int argc, const wchar_t* const* argv, Options* options, std::wstring* error);

// Reads a number: decimal, with an optional '-', or hexadecimal after "0x"
// (also after "-0x"), within [minimum, maximum].
bool ParseNumber(const std::wstring& text, int64_t minimum, int64_t maximum, int64_t* value);

extern const char kUsage[];

}  // namespace qssend
