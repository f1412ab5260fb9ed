#include "tools/qssend/json.h"

#include "support/response_json.h"
#include "tools/qssend/commands.h"

namespace qssend {

std::string ResponseJson(int32_t command, const LMRESPONSE& response)
{
    std::string json = "{";
    const CommandInfo* known = FindCommand(command);
    AppendResponseMembers(json, known ? known->layout : ResponseLayout::None, response);
    return json + "}";
}

}  // namespace qssend
