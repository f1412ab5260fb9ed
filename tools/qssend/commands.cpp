#include "tools/qssend/commands.h"

#include <cstdio>
#include <iterator>

#include "protocol/lmproto.h"

namespace qssend {

namespace {

using L = ResponseLayout;

const CommandInfo kCommands[] = {
    {"msgbox", LMCMD_MSGBOX, L::Answer},
    {"tapecheck", LMCMD_TAPECHECK, L::AnswerIdentity},
    {"feednotice", LMCMD_FEEDNOTICE, L::None},
    {"getidentity", LMCMD_GETIDENTITY, L::Identity},
    {"printing", LMCMD_PRINTING, L::None},
    {"enablecancel", LMCMD_ENABLECANCEL, L::None},
    {"getcancel", LMCMD_GETCANCEL, L::Status},
    {"nop", LMCMD_NOP, L::None},
    {"dakokucheck", LMCMD_DAKOKUCHECK, L::AnswerIdentity},
    {"sumijicheck", LMCMD_SUMIJICHECK, L::AnswerIdentity},
    {"dakokuprint", LMCMD_DAKOKUPRINT, L::None},
    {"instantprinting", LMCMD_INSTANTPRINTING, L::None},
    {"setcopies", LMCMD_SETCOPIES, L::None},
    {"reprintconfirm", LMCMD_REPRINTCONFIRM, L::Answer},
    {"vieweropen", LMCMD_VIEWEROPEN, L::None},
    {"viewerparams", LMCMD_VIEWERPARAMS, L::None},
    {"viewerstatus", LMCMD_VIEWERSTATUS, L::Status},
    {"viewersignal", LMCMD_VIEWERSIGNAL, L::None},
    {"viewerclosed", LMCMD_VIEWERCLOSED, L::Status},
    {"cleaningnotice", LMCMD_CLEANINGNOTICE, L::None},
    {"tapecheckremain", LMCMD_TAPECHECKREMAIN, L::AnswerIdentity},
    {"printingex", LMCMD_PRINTINGEX, L::None},
    {"printingsignal", LMCMD_PRINTINGSIGNAL, L::None},
    {"msgboxforeground", LMCMD_MSGBOXFOREGROUND, L::Answer},
    {"shutdown", LMCMD_SHUTDOWN, L::None},
};

wchar_t LowerAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

}  // namespace

const CommandInfo* CommandsBegin() { return std::begin(kCommands); }
const CommandInfo* CommandsEnd() { return std::end(kCommands); }

const CommandInfo* FindCommand(int32_t code)
{
    for (const CommandInfo& command : kCommands)
        if (command.code == code)
            return &command;
    return nullptr;
}

const CommandInfo* FindCommand(const std::wstring& name)
{
    for (const CommandInfo& command : kCommands) {
        size_t i = 0;
        while (i < name.size() && command.name[i] != '\0' &&
               LowerAscii(name[i]) == static_cast<wchar_t>(command.name[i]))
            ++i;
        if (i == name.size() && command.name[i] == '\0')
            return &command;
    }
    return nullptr;
}

const char* DescribeLayout(ResponseLayout layout)
{
    switch (layout) {
    case L::Answer: return "nResult nAnswer";
    case L::AnswerIdentity: return "nResult nAnswer bIdentity (szComputer szUser when bIdentity is 1)";
    case L::Identity: return "nResult szQueryComputer szQueryUser";
    case L::Status: return "nResult nStatus";
    case L::None: break;
    }
    return "nResult";
}

std::string CommandTable()
{
    std::string table = "name              code  response fields\n";
    for (const CommandInfo& command : kCommands) {
        char line[160];
        std::snprintf(line, sizeof line, "%-16s  %4d  %s\n", command.name, static_cast<int>(command.code),
                      DescribeLayout(command.layout));
        table += line;
    }
    return table;
}

static_assert(std::size(kCommands) == 25, "one entry for every known command code");

}  // namespace qssend
