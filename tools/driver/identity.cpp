#include "tools/driver/identity.h"

#include <windows.h>
#include <wtsapi32.h>

#include "base/handle.h"

namespace qsui {

namespace {

struct CWtsMemoryTraits : CNullIsNone<LPWSTR> {
    static void Release(LPWSTR p) { WTSFreeMemory(p); }
};
using CWtsMemory = CScopedHandle<CWtsMemoryTraits>;

}  // namespace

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
    const BOOL answered =
        WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, WTS_CURRENT_SESSION, WTSUserName, &buffer, &bytes);
    const CWtsMemory owned(buffer);  // whenever a block was returned
    if (answered && owned)
        name = owned.Get();
    if (name.empty()) {
        wchar_t user[256] = {};
        DWORD size = 256;
        if (GetUserNameW(user, &size))
            name = user;
    }
    return name;
}

}  // namespace qsui
