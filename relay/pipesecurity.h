// Who may use a server's pipe: the user who runs the server, and the
// system. The pipe carries a descriptor that admits only those two; since
// not every platform enforces it, each client is also checked after it has
// connected, by the rule of relay/admission.h.
#pragma once

#include <windows.h>

#include <vector>

namespace relay {

// The user SID of this process's token.
class CProcessUser {
public:
    // Reads the SID from the process token; false when that fails.
    bool Load();
    PSID Sid() const { return m_sid.empty() ? nullptr : const_cast<BYTE*>(m_sid.data()); }

private:
    std::vector<BYTE> m_sid;
};

// A security descriptor owned by the given user whose DACL allows that user
// and LocalSystem full access, and nobody else.
class CPipeSecurity {
public:
    CPipeSecurity() = default;
    CPipeSecurity(const CPipeSecurity&) = delete;
    CPipeSecurity& operator=(const CPipeSecurity&) = delete;

    // Builds the descriptor; user must stay valid while this object is used.
    bool Build(PSID user);
    SECURITY_ATTRIBUTES* Attributes() { return &m_attributes; }

private:
    BYTE m_system[SECURITY_MAX_SID_SIZE] = {};
    std::vector<BYTE> m_acl;
    SECURITY_DESCRIPTOR m_descriptor = {};
    SECURITY_ATTRIBUTES m_attributes = {};
};

enum class ClientIdentity {
    Admitted,      // the client runs as the given user, or as LocalSystem
    Refused,       // anyone else, also when the identity cannot be read
    RevertFailed   // the calling thread could not give up the client's
                   // identity; it must not go on serving
};

// Checks the client at the other end of a connected server pipe from which
// data has been read (the platform allows impersonation only then) against
// the server's user. The recording build may take another identity for the
// client's (QSRELAY_CLIENT_SID, relay/recording.cpp).
ClientIdentity CheckPipeClient(HANDLE pipe, PSID user);

}  // namespace relay
