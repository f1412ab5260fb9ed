/*
 * Wraps the members that AppendResponseMembers writes for the command's layout in one pair of
 * braces.
 */
#include "tools/qssend/json.h"

#include "protocol/lmcommands.h"
#include "support/response_json.h"

namespace qssend {

std::string ResponseJson(int32_t command, const LMRESPONSE& response)
{
    std::string json = "{";
    AppendResponseMembers(json, ResponseLayoutOf(command), response);
    return json + "}";
}

}  // namespace qssend
