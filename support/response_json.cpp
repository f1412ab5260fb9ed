/*
 * Writes a response as JSON members: nResult first, whatever the layout, then the fields that the
 * layout selects.
 */
#include "support/response_json.h"

#include "support/json.h"

void AppendResponseMembers(std::string& json, ResponseLayout layout, const LMRESPONSE& response)
{
    const LMRESPBODY& u = response.u;
    AppendJsonMember(json, "nResult", response.nResult);
    switch (layout) {
    case ResponseLayout::Answer:
        AppendJsonMember(json, "nAnswer", u.answer.nAnswer);
        break;
    case ResponseLayout::AnswerIdentity:
        AppendJsonMember(json, "nAnswer", u.answer.nAnswer);
        AppendJsonMember(json, "bIdentity", u.answer.bIdentity);
        // The two names are written only when bIdentity is exactly 1. Any other value is still
        // written itself, but without them, so a reader of AnswerIdentity must be ready for both
        // names to be absent.
        if (u.answer.bIdentity == 1) {
            AppendJsonMember(json, "szComputer", u.answer.szComputer);
            AppendJsonMember(json, "szUser", u.answer.szUser);
        }
        break;
    case ResponseLayout::Identity:
        AppendJsonMember(json, "szQueryComputer", u.identity.szQueryComputer);
        AppendJsonMember(json, "szQueryUser", u.identity.szQueryUser);
        break;
    case ResponseLayout::Status:
        AppendJsonMember(json, "nStatus", u.status.nStatus);
        break;
    case ResponseLayout::None:
        break;
    }
}
