/*
 * Looks up Wine's own export in the ntdll already loaded in this process; without that export, or
 * with an empty answer, the version is empty.
 */
#include "tools/driver/under_wine.h"

#include <windows.h>

namespace qsui {

std::string WineVersion()
{
    typedef const char*(__cdecl * VersionFunction)();
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    const auto version =
        ntdll ? reinterpret_cast<VersionFunction>(reinterpret_cast<void*>(::GetProcAddress(ntdll, "wine_get_version")))
              : nullptr;
    const char* text = version ? version() : nullptr;
    return text && *text ? std::string(text) : std::string();
}

}  // namespace qsui
