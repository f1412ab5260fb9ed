// A response's answer as JSON members: nResult and the fields of the layout
// the command answers with, under their record names. qssend prints them,
// the monitor's trace records them.
#pragma once

#include <string>

#include "protocol/lmcommands.h"
#include "protocol/lmproto.h"

// Appends nResult and the layout's fields to the object being written in
// json (support/json.h).
void AppendResponseMembers(std::string& json, ResponseLayout layout, const LMRESPONSE& response);
