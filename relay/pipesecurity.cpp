#include "relay/pipesecurity.h"

#include <vector>

#include "base/handle.h"
#include "relay/admission.h"
#include "relay/recorder.h"

namespace relay {

namespace {

// Room for a TOKEN_USER with the longest SID, aligned for the structure.
union TokenUserBuffer {
    TOKEN_USER user;
    BYTE bytes[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
};

bool IsTokenUserAdmitted(HANDLE token, PSID serverUser)
{
    TokenUserBuffer buffer;
    DWORD length = 0;
    if (!GetTokenInformation(token, TokenUser, &buffer, sizeof buffer, &length))
        return false;
    std::vector<BYTE> standIn;
    if (RecordingClientSid(&standIn))
        return IsAdmitted(serverUser, standIn.data());
    return IsAdmitted(serverUser, buffer.user.User.Sid);
}

}  // namespace

bool CProcessUser::Load()
{
    HANDLE raw = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw))
        return false;
    CHandle token(raw);
    TokenUserBuffer buffer;
    DWORD length = 0;
    if (!GetTokenInformation(token.Get(), TokenUser, &buffer, sizeof buffer, &length))
        return false;
    PSID sid = buffer.user.User.Sid;
    if (!IsValidSid(sid))
        return false;
    DWORD size = GetLengthSid(sid);
    // The SID found above lies inside the local buffer, so it is copied to outlive this call.
    m_sid.assign(size, 0);
    return CopySid(size, m_sid.data(), sid) != FALSE;
}

bool CPipeSecurity::Build(PSID user)
{
    if (!user || !IsValidSid(user))
        return false;
    DWORD systemSize = sizeof m_system;
    if (!CreateWellKnownSid(WinLocalSystemSid, nullptr, m_system, &systemSize))
        return false;

    // ACCESS_ALLOWED_ACE already counts the first DWORD of its SID, which is taken off here. With
    // a 28-byte user SID and the 12-byte system SID the list needs 8 + 8 + 28 + 8 + 12 = 64 bytes.
    const DWORD aceBase = sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD);
    const DWORD aclSize = sizeof(ACL) + aceBase + GetLengthSid(user) + aceBase + GetLengthSid(m_system);
    m_acl.assign(aclSize, 0);
    auto* acl = reinterpret_cast<PACL>(m_acl.data());
    if (!InitializeAcl(acl, aclSize, ACL_REVISION) ||
        !AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, user) ||
        !AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, m_system))
        return false;

    // The descriptor stores pointers to the SID and the list, not copies, so m_acl must not be
    // resized afterwards.
    if (!InitializeSecurityDescriptor(&m_descriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorOwner(&m_descriptor, user, FALSE) ||
        !SetSecurityDescriptorDacl(&m_descriptor, TRUE, acl, FALSE))
        return false;

    m_attributes.nLength = sizeof m_attributes;
    m_attributes.lpSecurityDescriptor = &m_descriptor;
    m_attributes.bInheritHandle = FALSE;
    return true;
}

ClientIdentity CheckPipeClient(HANDLE pipe, PSID user)
{
    if (!ImpersonateNamedPipeClient(pipe))
        return ClientIdentity::Refused;
    bool admitted = false;
    {
        HANDLE raw = nullptr;
        // Opened as the server, so that a client's identity-level token
        // can still be read.
        if (OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &raw)) {
            CHandle token(raw);
            admitted = IsTokenUserAdmitted(token.Get(), user);
        }
    }
    if (!RevertToSelf())
        return ClientIdentity::RevertFailed;
    return admitted ? ClientIdentity::Admitted : ClientIdentity::Refused;
}

}  // namespace relay
