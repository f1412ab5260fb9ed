// The command table: every command code the monitor serves, with the name
// the tools give it, the layout its request is read in and the layout its
// response is answered in. The trace, qssend, the fuzzers and the tests read
// the commands from here; the dispatcher's table of branches
// (service/dispatch/dispatch.cpp), held to this one entry for entry at
// compile time, is the one place that maps a code to what it does.
//
// Plain C++ without platform headers, like the records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lmproto.h"

// Which fields of LMREQUEST follow nCommand.
enum class RequestLayout {
    None,     // nothing beyond nCommand
    Params,   // szTitle, nParam1-nParam4 (LMPAYLOAD_PARAMS)
    MsgBox,   // szTitle, szText, uType (LMPAYLOAD_MSGBOX)
    Viewer,   // szIniPath (LMPAYLOAD_VIEWER)
    Forward,  // nWParam, nLParam (LMPAYLOAD_FORWARD)
};

// Which fields of LMRESPONSE follow nResult.
enum class ResponseLayout {
    None,            // nResult only
    Answer,          // nAnswer
    AnswerIdentity,  // nAnswer, bIdentity; szComputer and szUser when bIdentity is 1
    Identity,        // szQueryComputer, szQueryUser
    Status,          // nStatus
};

struct CommandInfo {
    int32_t code;
    const char* name;  // the LMCMD_ constant in lowercase, without the prefix
    RequestLayout request;
    ResponseLayout response;
};

// In the order of the codes.
inline constexpr CommandInfo kCommandTable[] = {
    {LMCMD_MSGBOX, "msgbox", RequestLayout::MsgBox, ResponseLayout::Answer},
    {LMCMD_TAPECHECK, "tapecheck", RequestLayout::Params, ResponseLayout::AnswerIdentity},
    {LMCMD_FEEDNOTICE, "feednotice", RequestLayout::Params, ResponseLayout::None},
    {LMCMD_GETIDENTITY, "getidentity", RequestLayout::None, ResponseLayout::Identity},
    {LMCMD_PRINTING, "printing", RequestLayout::Params, ResponseLayout::None},
    {LMCMD_ENABLECANCEL, "enablecancel", RequestLayout::Forward, ResponseLayout::None},
    {LMCMD_GETCANCEL, "getcancel", RequestLayout::None, ResponseLayout::Status},
    {LMCMD_NOP, "nop", RequestLayout::None, ResponseLayout::None},
    {LMCMD_DAKOKUCHECK, "dakokucheck", RequestLayout::Params, ResponseLayout::AnswerIdentity},
    {LMCMD_SUMIJICHECK, "sumijicheck", RequestLayout::Params, ResponseLayout::AnswerIdentity},
    {LMCMD_DAKOKUPRINT, "dakokuprint", RequestLayout::None, ResponseLayout::None},
    {LMCMD_INSTANTPRINTING, "instantprinting", RequestLayout::Params, ResponseLayout::None},
    {LMCMD_SETCOPIES, "setcopies", RequestLayout::Forward, ResponseLayout::None},
    {LMCMD_REPRINTCONFIRM, "reprintconfirm", RequestLayout::Params, ResponseLayout::Answer},
    {LMCMD_VIEWEROPEN, "vieweropen", RequestLayout::Viewer, ResponseLayout::None},
    {LMCMD_VIEWERPARAMS, "viewerparams", RequestLayout::Forward, ResponseLayout::None},
    {LMCMD_VIEWERSTATUS, "viewerstatus", RequestLayout::None, ResponseLayout::Status},
    {LMCMD_VIEWERSIGNAL, "viewersignal", RequestLayout::None, ResponseLayout::None},
    {LMCMD_VIEWERCLOSED, "viewerclosed", RequestLayout::None, ResponseLayout::Status},
    {LMCMD_CLEANINGNOTICE, "cleaningnotice", RequestLayout::Params, ResponseLayout::None},
    {LMCMD_TAPECHECKREMAIN, "tapecheckremain", RequestLayout::Params, ResponseLayout::AnswerIdentity},
    {LMCMD_PRINTINGEX, "printingex", RequestLayout::Params, ResponseLayout::None},
    {LMCMD_PRINTINGSIGNAL, "printingsignal", RequestLayout::Forward, ResponseLayout::None},
    {LMCMD_MSGBOXFOREGROUND, "msgboxforeground", RequestLayout::MsgBox, ResponseLayout::Answer},
    {LMCMD_SHUTDOWN, "shutdown", RequestLayout::None, ResponseLayout::None},
};

// The command of that code, or nullptr for a code the monitor does not know.
constexpr const CommandInfo* FindCommand(int32_t code)
{
    for (const CommandInfo& command : kCommandTable)
        if (command.code == code)
            return &command;
    return nullptr;
}

// True for the codes that select a branch; every other value is unknown and
// answered with nResult 0.
constexpr bool IsKnownCommand(int32_t code) { return FindCommand(code) != nullptr; }

// The request layout of a code; None for an unknown one.
constexpr RequestLayout RequestLayoutOf(int32_t code)
{
    const CommandInfo* command = FindCommand(code);
    return command ? command->request : RequestLayout::None;
}

// The response layout of a code; None for an unknown one.
constexpr ResponseLayout ResponseLayoutOf(int32_t code)
{
    const CommandInfo* command = FindCommand(code);
    return command ? command->response : ResponseLayout::None;
}

// The commands whose answer is the operator's: they are answered once the
// operator has closed the dialog or message box (the layouts with nAnswer).
constexpr bool WaitsForOperator(ResponseLayout layout)
{
    return layout == ResponseLayout::Answer || layout == ResponseLayout::AnswerIdentity;
}

constexpr bool IsInCodeOrder()
{
    for (size_t i = 1; i < sizeof kCommandTable / sizeof kCommandTable[0]; ++i)
        if (kCommandTable[i - 1].code >= kCommandTable[i].code)
            return false;
    return true;
}

static_assert(sizeof kCommandTable / sizeof kCommandTable[0] == 25, "codes 1-8, 10-15, 17-26 and 255");
static_assert(IsInCodeOrder(), "one entry a code, in the order of the codes");
