#include "support/request_json.h"

#include "support/json.h"

void AppendRequestMembers(std::string& json, RequestLayout layout, const LMREQUEST& request)
{
    const LMPAYLOAD& p = request.u;
    switch (layout) {
    case RequestLayout::MsgBox:
        AppendJsonMember(json, "szTitle", p.msgbox.szTitle);
        AppendJsonMember(json, "szText", p.msgbox.szText);
        AppendJsonMember(json, "uType", p.msgbox.uType);
        break;
    case RequestLayout::Params:
        AppendJsonMember(json, "szTitle", p.params.szTitle);
        AppendJsonMember(json, "nParam1", p.params.nParam1);
        AppendJsonMember(json, "nParam2", p.params.nParam2);
        AppendJsonMember(json, "nParam3", p.params.nParam3);
        AppendJsonMember(json, "nParam4", p.params.nParam4);
        break;
    case RequestLayout::Viewer:
        AppendJsonMember(json, "szIniPath", p.viewer.szIniPath);
        break;
    case RequestLayout::Forward:
        AppendJsonMember(json, "nWParam", p.forward.nWParam);
        AppendJsonMember(json, "nLParam", p.forward.nLParam);
        break;
    case RequestLayout::None:
        break;
    }
}
