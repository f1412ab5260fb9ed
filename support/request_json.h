// A request's fields as JSON members: the fields of the layout its command
// reads, under their record names. The monitor's trace records them.
#pragma once

#include <string>

#include "protocol/lmcommands.h"
#include "protocol/lmproto.h"

// Appends the layout's fields of request to the object being written in json
// (support/json.h); nothing for RequestLayout::None.
void AppendRequestMembers(std::string& json, RequestLayout layout, const LMREQUEST& request);
