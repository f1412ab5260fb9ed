// Who may use a relay pipe: the user that runs this process, read from its
// token, and the pipe's security descriptor, read and checked against the
// rule that only that user and the system are admitted.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tools/driver/outcome.h"

namespace qsui {

// The SID of the user that runs this process; empty when the token cannot
// be read.
std::vector<BYTE> ProcessUserSid();

// The SID of the impersonation token of the calling thread, or empty.
std::vector<BYTE> ThreadUserSid();

// A SID as text (S-1-5-...), or "?".
std::string SidText(PSID sid);

// Opens the pipe at pipePath with `access` (READ_CONTROL at least) and
// checks its descriptor: owned by this process's user, a DACL of exactly two
// allow entries, one for that user and one for the system. The descriptor
// in SDDL goes to *sddl when given.
Outcome CheckAdmitsOnlyUserAndSystem(const std::wstring& pipePath, DWORD access, std::string* sddl = nullptr);

}  // namespace qsui
