#include "tools/qssend/commands.h"

#include <cstdio>

#include "support/json.h"

namespace qssend {

namespace {

wchar_t LowerAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

}  // namespace

const CommandInfo* FindCommandByName(const std::wstring& name)
{
    // Only the typed name is lowered, so the table's names must be lower case to match. Both
    // strings must end together: tape stops at i = 4, where tapecheck still has a c, and is no
    // match.
    for (const CommandInfo& command : kCommandTable) {
        size_t i = 0;
        while (i < name.size() && command.name[i] != '\0' &&
               LowerAscii(name[i]) == static_cast<wchar_t>(command.name[i]))
            ++i;
        if (i == name.size() && command.name[i] == '\0')
            return &command;
    }
    return nullptr;
}

const char* CommandName(int32_t code)
{
    const CommandInfo* known = FindCommand(code);
    return known ? known->name : "(unknown)";
}

const char* DescribeLayout(ResponseLayout layout)
{
    switch (layout) {
    case ResponseLayout::Answer: return "nResult nAnswer";
    case ResponseLayout::AnswerIdentity: return "nResult nAnswer bIdentity (szComputer szUser when bIdentity is 1)";
    case ResponseLayout::Identity: return "nResult szQueryComputer szQueryUser";
    case ResponseLayout::Status: return "nResult nStatus";
    case ResponseLayout::None: break;
    }
    return "nResult";
}

std::string CommandTable()
{
    std::string table = "name              code  response fields\n";
    for (const CommandInfo& command : kCommandTable) {
        char line[160];
        std::snprintf(line, sizeof line, "%-16s  %4d  %s\n", command.name, static_cast<int>(command.code),
                      DescribeLayout(command.response));
        table += line;
    }
    return table;
}

std::string CommandTableJson()
{
    std::string lines;
    for (const CommandInfo& command : kCommandTable) {
        const std::string response = DescribeLayout(command.response);
        lines += "{\"name\":\"" + std::string(command.name) + "\"";
        AppendJsonMember(lines, "code", command.code);
        AppendJsonMember(lines, "response", std::u16string(response.begin(), response.end()));
        lines += "}\n";
    }
    return lines;
}

}  // namespace qssend
