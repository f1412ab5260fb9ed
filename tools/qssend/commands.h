// The command codes qssend knows by name, and the response fields it prints
// for each.
#pragma once

#include <cstdint>
#include <string>

#include "support/response_json.h"

namespace qssend {

using ::ResponseLayout;

struct CommandInfo {
    const char* name;  // lowercase, from the LMCMD_ constant
    int32_t code;
    ResponseLayout layout;
};

// Every known command, in the order of their codes.
const CommandInfo* CommandsBegin();
const CommandInfo* CommandsEnd();

// The command of that code, or nullptr for an unknown code.
const CommandInfo* FindCommand(int32_t code);

// The command of that name, compared without regard to ASCII case, or
// nullptr.
const CommandInfo* FindCommand(const std::wstring& name);

// The response fields of a layout as shown by --list-commands.
const char* DescribeLayout(ResponseLayout layout);

// The whole table of --list-commands: one line per command.
std::string CommandTable();

}  // namespace qssend
