#include "tools/driver/requests.h"

#include <cstring>

#include "protocol/lmfields.h"
#include "tools/driver/text.h"

namespace qsui {

LMREQUEST MakeRequest(int32_t command)
{
    LMREQUEST request;
    std::memset(&request, 0, sizeof request);
    request.nCommand = command;
    return request;
}

LMREQUEST MakeTitledRequest(int32_t command, const std::wstring& title, int32_t param1, int32_t param2,
                            int32_t param3, int32_t param4)
{
    LMREQUEST request = MakeRequest(command);
    WriteField(request.u.params.szTitle, ToU16(title));
    request.u.params.nParam1 = param1;
    request.u.params.nParam2 = param2;
    request.u.params.nParam3 = param3;
    request.u.params.nParam4 = param4;
    return request;
}

LMREQUEST MakeMessageBoxRequest(int32_t command, const std::wstring& title, const std::wstring& text,
                                uint32_t type)
{
    LMREQUEST request = MakeRequest(command);
    WriteField(request.u.msgbox.szTitle, ToU16(title));
    WriteField(request.u.msgbox.szText, ToU16(text));
    request.u.msgbox.uType = type;
    return request;
}

LMREQUEST MakeForwardRequest(int32_t command, int32_t wParam, int32_t lParam)
{
    LMREQUEST request = MakeRequest(command);
    request.u.forward.nWParam = wParam;
    request.u.forward.nLParam = lParam;
    return request;
}

LMREQUEST MakeViewerRequest(const std::wstring& iniPath)
{
    LMREQUEST request = MakeRequest(LMCMD_VIEWEROPEN);
    WriteField(request.u.viewer.szIniPath, ToU16(iniPath));
    return request;
}

}  // namespace qsui
