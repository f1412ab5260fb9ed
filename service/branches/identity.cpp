// Command 4: the computer name, and the user name of the session the
// monitor runs in.
#include "service/branches/identity.h"

#include <windows.h>

#include "service/session/requestfields.h"

int RunGetIdentity(CSession& session, LMRESP_IDENTITY* identity)
{
    identity->szQueryComputer[0] = 0;
    identity->szQueryUser[0] = 0;
    DWORD size = LM_NAME_CHARS;
    int result = GetComputerNameW(FieldBuffer(identity->szQueryComputer), &size) ? 1 : 0;
    if (result == 1)
        result = session.GetSessionUserName(FieldBuffer(identity->szQueryUser), LM_NAME_CHARS);
    return result;
}
