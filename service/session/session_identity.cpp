// The session operations that read names: the user name of the session the
// process runs in, which the identity query (command 4) answers too, and the
// identity block of a confirmation's answer.
#include "service/session/session.h"

#include <windows.h>
#include <wtsapi32.h>

#include "base/faultpoint.h"
#include "base/handle.h"
#include "service/session/requestfields.h"

namespace {

// The session query of wtsapi32, loaded at the first identity asked for
// rather than at start-up: only the identity query and the identity block
// of the confirmations use it. Both null when it cannot be loaded.
struct SessionQuery {
    decltype(&WTSQuerySessionInformationW) query = nullptr;
    decltype(&WTSFreeMemory) release = nullptr;
};

const SessionQuery& LoadSessionQuery()
{
    static const SessionQuery loaded = [] {
        SessionQuery functions;
        wchar_t path[MAX_PATH];
        const UINT n = GetSystemDirectoryW(path, MAX_PATH);
        if (n == 0 || n + 14 >= MAX_PATH)
            return functions;
        lstrcatW(path, L"\\wtsapi32.dll");
        // Kept loaded for the life of the process.
        HMODULE module = LoadLibraryW(path);
        if (!module)
            return functions;
        auto query = reinterpret_cast<decltype(&WTSQuerySessionInformationW)>(
            reinterpret_cast<void*>(GetProcAddress(module, "WTSQuerySessionInformationW")));
        auto release = reinterpret_cast<decltype(&WTSFreeMemory)>(
            reinterpret_cast<void*>(GetProcAddress(module, "WTSFreeMemory")));
        if (query && release) {
            functions.query = query;
            functions.release = release;
        }
        return functions;
    }();
    return loaded;
}

// A block the session query returned, released with the query's own
// function (loaded with it).
struct CSessionInfoTraits : CNullIsNone<LPWSTR> {
    static void Release(LPWSTR p) { LoadSessionQuery().release(p); }
};
using CSessionInfo = CScopedHandle<CSessionInfoTraits>;

}  // namespace

int CSession::GetSessionUserName(wchar_t* buffer, DWORD capacity)
{
    if (!buffer || capacity == 0)
        return 0;
    buffer[0] = L'\0';
    int result = 1;

    // In the test build: 1, the session's query fails; 2, the fallback too.
    const unsigned unreadable = FaultValue(FaultPoint::UserNameUnreadable);

    LPWSTR name = nullptr;
    DWORD bytes = 0;
    const SessionQuery& session = LoadSessionQuery();
    const BOOL bAnswered = unreadable == 0 && session.query &&
                           session.query(WTS_CURRENT_SERVER_HANDLE, WTS_CURRENT_SESSION, WTSUserName, &name, &bytes);
    const CSessionInfo owned(name);  // whenever a block was returned
    if (bAnswered && owned)
        lstrcpynW(buffer, owned.Get(), static_cast<int>(capacity));

    if (buffer[0] == L'\0') {
        DWORD size = capacity;
        result = unreadable < 2 && GetUserNameW(buffer, &size) ? 1 : 0;
        if (result == 0)
            buffer[0] = L'\0';
    }
    return result;
}

void CSession::FillIdentity(LMRESP_ANSWER* answer)
{
    answer->bIdentity = 0;
    if (m_nDlgCheck == 1) {
        DWORD size = LM_NAME_CHARS;
        GetComputerNameW(FieldBuffer(answer->szComputer), &size);
        GetSessionUserName(FieldBuffer(answer->szUser), LM_NAME_CHARS);
        answer->bIdentity = 1;
    }
}
