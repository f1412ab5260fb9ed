/*
 * Asks Windows for the computer name and the session's user name, and gives an empty string for a
 * name it cannot get.
 */
#include "support/ui/identity.h"

#include <windows.h>
#include <wtsapi32.h>

namespace qsui {

std::wstring ComputerName()
{
    wchar_t computer[256] = {};
    DWORD size = 256;
    return GetComputerNameW(computer, &size) ? computer : L"";
}

std::wstring SessionUserName()
{
    std::wstring name;
    LPWSTR buffer = nullptr;
    DWORD bytes = 0;
    if (WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, WTS_CURRENT_SESSION, WTSUserName, &buffer, &bytes) &&
        buffer)
        name = buffer;
    if (buffer)
        WTSFreeMemory(buffer);
    // The session query can succeed with an empty name, so the text decides about the fallback.
    if (name.empty()) {
        wchar_t user[256] = {};
        DWORD size = 256;
        if (GetUserNameW(user, &size))
            name = user;
    }
    return name;
}

}  // namespace qsui
