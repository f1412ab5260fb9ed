#include "support/response_json.h"

#include "protocol/lmfields.h"
#include "support/json.h"

namespace {

template <size_t N>
void AppendField(std::string& json, const char* name, const LMCHAR (&field)[N])
{
    AppendJsonMember(json, name, ReadField(field));
}

}  // namespace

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
        if (u.answer.bIdentity == 1) {
            AppendField(json, "szComputer", u.answer.szComputer);
            AppendField(json, "szUser", u.answer.szUser);
        }
        break;
    case ResponseLayout::Identity:
        AppendField(json, "szQueryComputer", u.identity.szQueryComputer);
        AppendField(json, "szQueryUser", u.identity.szQueryUser);
        break;
    case ResponseLayout::Status:
        AppendJsonMember(json, "nStatus", u.status.nStatus);
        break;
    case ResponseLayout::None:
        break;
    }
}
