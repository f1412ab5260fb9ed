// Arbitrary bytes as a request: decoded into the padded buffer the way the
// relay hands it over, then every field of the command's request layout (the
// command table's) read the way the monitor reads it; unknown codes read
// nothing. Strings without a terminating zero must be cut at their field's
// end.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "protocol/lmcommands.h"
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
    switch (RequestLayoutOf(request->nCommand)) {
    case RequestLayout::MsgBox:
        CheckString(request->u.msgbox.szTitle);
        CheckString(request->u.msgbox.szText);
        sink += request->u.msgbox.uType;
        break;
    case RequestLayout::Viewer:
        CheckString(request->u.viewer.szIniPath);
        break;
    case RequestLayout::Forward:
        sink += request->u.forward.nWParam;
        sink += request->u.forward.nLParam;
        break;
    case RequestLayout::Params:
        CheckString(request->u.params.szTitle);
        sink += int64_t(request->u.params.nParam1) + request->u.params.nParam2 + request->u.params.nParam3 +
                request->u.params.nParam4;
        break;
    case RequestLayout::None:
        break;
    }
    (void)sink;
    return 0;
}
