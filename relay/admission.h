// Who a server admits: the user who runs it, and the system. A monitor that
// runs as the operator is asked by the print path, which may run in the
// operator's own program or in a service of LocalSystem (the spooler); any
// other user is refused. Pure functions of two identities, so that the rule
// can be tested with identities built for the test.
#pragma once

#include <windows.h>

namespace relay {

// True when sid is LocalSystem's (S-1-5-18).
bool IsLocalSystem(PSID sid);

// True when a client running as clientUser may use a server run by
// serverUser: the same user, or LocalSystem. False when either is null or
// not a valid SID.
bool IsAdmitted(PSID serverUser, PSID clientUser);

}  // namespace relay
