#include "relay/admission.h"

namespace relay {

bool IsLocalSystem(PSID sid)
{
    return sid && IsValidSid(sid) && IsWellKnownSid(sid, WinLocalSystemSid);
}

bool IsAdmitted(PSID serverUser, PSID clientUser)
{
    if (!serverUser || !clientUser || !IsValidSid(serverUser) || !IsValidSid(clientUser))
        return false;
    return EqualSid(serverUser, clientUser) || IsLocalSystem(clientUser);
}

}  // namespace relay
