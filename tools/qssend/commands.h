// The commands as qssend names and lists them (the table itself is
// protocol/lmcommands.h).
#pragma once

#include <string>

#include "protocol/lmcommands.h"

namespace qssend {

// The command of that name, compared without regard to ASCII case, or
// nullptr.
const CommandInfo* FindCommandByName(const std::wstring& name);

// The name of a code as qssend prints it: the command's name, or
// "(unknown)".
const char* CommandName(int32_t code);

// The response fields of a layout as shown by --list-commands.
const char* DescribeLayout(ResponseLayout layout);

// The whole table of --list-commands: one line per command. As JSON: one
// object per command and line, {"name":...,"code":...,"response":...}.
std::string CommandTable();
std::string CommandTableJson();

}  // namespace qssend
