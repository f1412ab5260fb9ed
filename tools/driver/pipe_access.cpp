#include "tools/driver/pipe_access.h"

#include <aclapi.h>
#include <sddl.h>

#include "base/handle.h"
#include "tools/driver/text.h"

namespace qsui {

namespace {

std::vector<BYTE> TokenUserSid(HANDLE token)
{
    std::vector<BYTE> sid;
    BYTE info[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    DWORD length = 0;
    if (GetTokenInformation(token, TokenUser, info, sizeof info, &length)) {
        PSID user = reinterpret_cast<TOKEN_USER*>(info)->User.Sid;
        sid.assign(static_cast<BYTE*>(user), static_cast<BYTE*>(user) + GetLengthSid(user));
    }
    return sid;
}

}  // namespace

std::vector<BYTE> ProcessUserSid()
{
    HANDLE opened = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened))
        return {};
    const CHandle token(opened);
    return TokenUserSid(token.Get());
}

std::vector<BYTE> ThreadUserSid()
{
    HANDLE opened = nullptr;
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &opened))
        return {};
    const CHandle token(opened);
    return TokenUserSid(token.Get());
}

std::string SidText(PSID sid)
{
    LPWSTR text = nullptr;
    std::string out = "?";
    if (ConvertSidToStringSidW(sid, &text)) {
        const CLocalMemory<LPWSTR> owned(text);
        out = Narrow(owned.Get());
    }
    return out;
}

Outcome CheckAdmitsOnlyUserAndSystem(const std::wstring& pipePath, DWORD access, std::string* sddl)
{
    const CHandle pipe(CreateFileW(pipePath.c_str(), access | READ_CONTROL, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!pipe)
        return Outcome::Failure("cannot open the pipe: " + LastErrorText());
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR allocated = nullptr;
    const DWORD read = GetSecurityInfo(pipe.Get(), SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                       &owner, nullptr, &dacl, nullptr, &allocated);
    const CLocalMemory<PSECURITY_DESCRIPTOR> descriptor(allocated);
    if (read != ERROR_SUCCESS)
        return Outcome::Failure("cannot read the pipe's descriptor: error " + std::to_string(read));
    if (sddl) {
        LPWSTR text = nullptr;
        if (ConvertSecurityDescriptorToStringSecurityDescriptorW(
                descriptor.Get(), SDDL_REVISION_1, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &text, nullptr)) {
            const CLocalMemory<LPWSTR> owned(text);
            *sddl = Narrow(owned.Get());
        }
    }

    std::vector<BYTE> user = ProcessUserSid();
    if (user.empty())
        return Outcome::Failure("cannot read this process's user");
    BYTE system[SECURITY_MAX_SID_SIZE];
    DWORD systemSize = sizeof system;
    if (!CreateWellKnownSid(WinLocalSystemSid, nullptr, system, &systemSize))
        return Outcome::Failure("cannot make the system's SID");
    if (!owner || !EqualSid(owner, user.data()))
        return Outcome::Failure("owner " + (owner ? SidText(owner) : std::string("none")) + ", not " +
                                SidText(user.data()));
    if (!dacl)
        return Outcome::Failure("a null DACL admits everyone");
    if (dacl->AceCount != 2)
        return Outcome::Failure(std::to_string(dacl->AceCount) + " entries in the DACL, not 2");
    bool sawUser = false, sawSystem = false;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* raw = nullptr;
        if (!GetAce(dacl, i, &raw))
            return Outcome::Failure("cannot read entry " + std::to_string(i));
        auto* ace = static_cast<ACCESS_ALLOWED_ACE*>(raw);
        if (ace->Header.AceType != ACCESS_ALLOWED_ACE_TYPE)
            return Outcome::Failure("entry " + std::to_string(i) + " is of type " +
                                    std::to_string(ace->Header.AceType) + ", not an allow entry");
        PSID sid = &ace->SidStart;
        if (EqualSid(sid, user.data()))
            sawUser = true;
        else if (EqualSid(sid, system))
            sawSystem = true;
        else
            return Outcome::Failure("an entry for " + SidText(sid));
    }
    if (!sawUser || !sawSystem)
        return Outcome::Failure(std::string("no entry for ") + (sawUser ? "the system" : "the user"));
    return Outcome::Success();
}

}  // namespace qsui
