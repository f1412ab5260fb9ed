/*
 * Lays out the request frame in memory from the parsed options and returns its bytes. The frame
 * starts out zeroed, takes the command code, then each field write in turn. Since the payload's
 * views overlap, a later write may replace bytes of an earlier one, so the loop must keep the
 * given order.
 */
#include "tools/qssend/request.h"

#include <cstring>

#include "protocol/lmfields.h"
#include "protocol/lmproto.h"

namespace qssend {

std::vector<uint8_t> BuildRequest(const Options& options)
{
    LMREQUEST request;
    std::memset(&request, 0, sizeof request);
    request.nCommand = options.command;
    LMPAYLOAD& u = request.u;
    for (const FieldWrite& write : options.fields) {
        // The same 32 bits read as signed: 0xFFFFFFFF is stored as -1. Type takes the unsigned
        // number directly.
        const int32_t number = static_cast<int32_t>(write.number);
        switch (write.field) {
        case FieldWrite::Field::Title:
            WriteField(u.params.szTitle, write.text);
            break;
        case FieldWrite::Field::IniPath:
            WriteField(u.viewer.szIniPath, write.text);
            break;
        case FieldWrite::Field::Text:
            WriteField(u.msgbox.szText, write.text);
            break;
        case FieldWrite::Field::Type:
            u.msgbox.uType = write.number;
            break;
        case FieldWrite::Field::Param1:
            u.params.nParam1 = number;
            break;
        case FieldWrite::Field::Param2:
            u.params.nParam2 = number;
            break;
        case FieldWrite::Field::Param3:
            u.params.nParam3 = number;
            break;
        case FieldWrite::Field::Param4:
            u.params.nParam4 = number;
            break;
        case FieldWrite::Field::WParam:
            u.forward.nWParam = number;
            break;
        case FieldWrite::Field::LParam:
            u.forward.nLParam = number;
            break;
        }
    }
    // The bytes are copied into the vector because request ends with this call.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&request);
    return std::vector<uint8_t>(bytes, bytes + sizeof request);
}

}  // namespace qssend
