// Arbitrary bytes as a request: decoded into the padded buffer the way the
// relay hands it over, then every field of the command's layout read the way
// the monitor reads it. Strings without a terminating zero must be cut at
// their field's end.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "protocol/lmfields.h"
#include "protocol/lmframe.h"

namespace {

template <size_t N>
void CheckString(const LMCHAR (&field)[N])
{
    std::u16string s = ReadField(field);
    if (s.size() > N || s.find(u'\0') != std::u16string::npos)
        std::abort();
    if (s.size() < N && field[s.size()] != 0)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    alignas(8) static uint8_t buffer[LM_FRAME_BUFFER];
    if (DecodeRequestFrame(data, size, buffer) != FrameStatus::Ok)
        return 0;
    const auto* request = reinterpret_cast<const LMREQUEST*>(buffer);
    volatile int64_t sink = 0;
    const int32_t command = request->nCommand;
    if (!IsKnownCommand(command))
        return 0;
    switch (command) {
    case LMCMD_MSGBOX:
    case LMCMD_MSGBOXFOREGROUND:
        CheckString(request->u.msgbox.szTitle);
        CheckString(request->u.msgbox.szText);
        sink += request->u.msgbox.uType;
        break;
    case LMCMD_VIEWEROPEN:
        CheckString(request->u.viewer.szIniPath);
        break;
    case LMCMD_ENABLECANCEL:
    case LMCMD_SETCOPIES:
    case LMCMD_VIEWERPARAMS:
    case LMCMD_PRINTINGSIGNAL:
        sink += request->u.forward.nWParam;
        sink += request->u.forward.nLParam;
        break;
    default:
        CheckString(request->u.params.szTitle);
        sink += int64_t(request->u.params.nParam1) + request->u.params.nParam2 + request->u.params.nParam3 +
                request->u.params.nParam4;
        break;
    }
    (void)sink;
    return 0;
}
