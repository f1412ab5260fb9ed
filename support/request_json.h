// A request's fields as JSON members: the fields of the layout its command
// reads, under their record names. The monitor's trace records them, and
// qssend --replay reads them back.
#pragma once

#include <string>

#include "protocol/lmcommands.h"
#include "protocol/lmproto.h"
#include "support/json_reader.h"

// Appends the layout's fields of request to the object being written in json
// (support/json.h); nothing for RequestLayout::None.
void AppendRequestMembers(std::string& json, RequestLayout layout, const LMREQUEST& request);

// Reads the layout's fields from object, written by AppendRequestMembers,
// into *request (the command code is left as it is; every byte not read is
// zero). False, with *request untouched, unless object holds exactly the
// layout's fields: each once, numbers within their type, strings that fit
// their field and hold no zero. A string as long as its field fills it
// without a terminating zero, as the sender had left it.
bool ReadRequestMembers(const JsonValue& object, RequestLayout layout, LMREQUEST* request);
