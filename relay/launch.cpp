#include "relay/launch.h"

#include <wtsapi32.h>
#include <userenv.h>

#include <string>
#include <vector>

#include "relay/admission.h"
#include "relay/pipesecurity.h"
#include "relay/qsrelay.h"

namespace relay {

namespace {

// No console of the caller's, no handle of the caller's.
constexpr DWORD kCreationFlags = DETACHED_PROCESS;

// A function of a DLL of the system directory; null when it cannot be
// loaded. The DLL stays loaded for the life of the process.
template <class Function>
Function LoadSystemFunction(const wchar_t* dll, const char* name)
{
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return nullptr;
    const HMODULE module = LoadLibraryW((std::wstring(folder, length) + L"\\" + dll).c_str());
    return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// The functions of wtsapi32 and userenv that a start in a session takes,
// loaded at the first such start: a monitor or a sender that never starts
// one in a session loads neither DLL. All null when one cannot be loaded.
struct SessionUserApi {
    decltype(&WTSQueryUserToken) queryUserToken = nullptr;
    decltype(&CreateEnvironmentBlock) createEnvironment = nullptr;
    decltype(&DestroyEnvironmentBlock) destroyEnvironment = nullptr;
};

const SessionUserApi& LoadSessionUserApi()
{
    static const SessionUserApi loaded = [] {
        SessionUserApi api;
        api.queryUserToken = LoadSystemFunction<decltype(&WTSQueryUserToken)>(L"wtsapi32.dll", "WTSQueryUserToken");
        api.createEnvironment =
            LoadSystemFunction<decltype(&CreateEnvironmentBlock)>(L"userenv.dll", "CreateEnvironmentBlock");
        api.destroyEnvironment =
            LoadSystemFunction<decltype(&DestroyEnvironmentBlock)>(L"userenv.dll", "DestroyEnvironmentBlock");
        if (!api.queryUserToken || !api.createEnvironment || !api.destroyEnvironment)
            api = SessionUserApi();
        return api;
    }();
    return loaded;
}

// A user's environment block, destroyed with userenv's own function
// (loaded with the one that made it).
struct CEnvironmentBlockTraits : CNullIsNone<void*> {
    static void Release(void* block) { LoadSessionUserApi().destroyEnvironment(block); }
};
using CEnvironmentBlock = CScopedHandle<CEnvironmentBlockTraits>;

// What a failure of WTSQueryUserToken means for the start.
int TokenFailure(DWORD error)
{
    switch (error) {
    case ERROR_NO_TOKEN:
        return RTOU_E_NOUSER;
    case ERROR_PRIVILEGE_NOT_HELD:
    case ERROR_ACCESS_DENIED:
        return RTOU_E_DENIED;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_PARAMETER:
    case ERROR_CTX_WINSTATION_NOT_FOUND:
        return RTOU_E_NOSESSION;
    default:
        return RTOU_E_CANNOTSTART;
    }
}

int Started(BOOL created, PROCESS_INFORMATION& info, CHandle* process, DWORD* processId, DWORD* detail)
{
    if (!created) {
        *detail = GetLastError();
        return *detail == ERROR_PRIVILEGE_NOT_HELD ? RTOU_E_DENIED : RTOU_E_CANNOTSTART;
    }
    const CHandle thread(info.hThread);
    process->Reset(info.hProcess);
    *processId = info.dwProcessId;
    return RTOU_OK;
}

int LaunchInSession(const wchar_t* program, wchar_t* commandLine, DWORD session, CHandle* process,
                    DWORD* processId, DWORD* detail)
{
    const SessionUserApi& api = LoadSessionUserApi();
    if (!api.queryUserToken) {
        *detail = ERROR_PROC_NOT_FOUND;
        return RTOU_E_CANNOTSTART;
    }
    HANDLE raw = nullptr;
    if (!api.queryUserToken(session, &raw)) {
        *detail = GetLastError();
        return TokenFailure(*detail);
    }
    const CHandle token(raw);
    void* block = nullptr;
    const BOOL made = api.createEnvironment(&block, token.Get(), FALSE);
    const DWORD environmentError = GetLastError();
    const CEnvironmentBlock environment(block);  // whenever one was made
    if (!made) {
        *detail = environmentError;
        return RTOU_E_CANNOTSTART;
    }
    wchar_t desktop[] = L"winsta0\\default";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.lpDesktop = desktop;
    PROCESS_INFORMATION info = {};
    const BOOL created = CreateProcessAsUserW(token.Get(), program, commandLine, nullptr, nullptr, FALSE,
                                              kCreationFlags | CREATE_UNICODE_ENVIRONMENT, environment.Get(),
                                              nullptr, &startup, &info);
    return Started(created, info, process, processId, detail);
}

}  // namespace

int ResolveLaunchPlace(DWORD session, LaunchPlace* place)
{
    *place = LaunchPlace();
    if (session == RTOU_SESSION_DEFAULT) {
        CProcessUser caller;
        if (!caller.Load() || !IsLocalSystem(caller.Sid()))
            return RTOU_OK;  // beside the caller
        session = RTOU_SESSION_ACTIVE;
    }
    if (session == RTOU_SESSION_ACTIVE) {
        session = WTSGetActiveConsoleSessionId();
        if (session == 0xFFFFFFFF)
            return RTOU_E_NOSESSION;  // none attached to the console now
    }
    place->inSession = true;
    place->session = session;
    return RTOU_OK;
}

int Launch(const wchar_t* program, const wchar_t* commandLine, const LaunchPlace& place, CHandle* process,
           DWORD* processId, DWORD* detail)
{
    *detail = 0;
    // The platform may write into the command line.
    std::vector<wchar_t> line(commandLine, commandLine + lstrlenW(commandLine) + 1);
    if (place.inSession)
        return LaunchInSession(program, line.data(), place.session, process, processId, detail);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    const BOOL created =
        CreateProcessW(program, line.data(), nullptr, nullptr, FALSE, kCreationFlags, nullptr, nullptr, &startup, &info);
    return Started(created, info, process, processId, detail);
}

}  // namespace relay
