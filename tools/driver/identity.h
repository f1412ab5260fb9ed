// The names the monitor reports in an identity block, read the way it reads
// them, for comparing with a response.
#pragma once

#include <string>

namespace qsui {

// The computer name; empty when it cannot be read.
std::wstring ComputerName();

// The user of the session: the terminal-services user name of the current
// session, else the user that runs the process; empty when neither can be
// read.
std::wstring SessionUserName();

}  // namespace qsui
