// Who a server admits (relay/admission.h): the user who runs it and
// LocalSystem, no one else; as a function of two identities built here,
// and through the pipe of a real monitor, the one beside the recording
// relay, which takes QSRELAY_CLIENT_SID for the identity of every client.
#include <gtest/gtest.h>

#include <windows.h>
#include <sddl.h>

#include <string>
#include <vector>

#include "base/handle.h"
#include "relay/admission.h"
#include "relay/qsrelay.h"
#include "tools/driver/child_process.h"
#include "tools/driver/paths.h"
#include "tools/driver/pipe_access.h"
#include "tools/driver/relay_sender.h"
#include "tools/driver/requests.h"
#include "tools/driver/wait.h"
#include "support/text.h"
#include "uiharness/gtest_support.h"

namespace {

using qsui::kProcessWaitMs;
using qsui::kShortWaitMs;

const wchar_t kUser[] = L"S-1-5-21-1111-2222-3333-1001";
const wchar_t kOtherUser[] = L"S-1-5-21-1111-2222-3333-1002";
const wchar_t kOtherDomainsUser[] = L"S-1-5-21-4444-5555-6666-1001";
const wchar_t kLocalSystem[] = L"S-1-5-18";
const wchar_t kLocalService[] = L"S-1-5-19";
const wchar_t kNetworkService[] = L"S-1-5-20";
const wchar_t kAdministrators[] = L"S-1-5-32-544";

std::vector<BYTE> Sid(const wchar_t* text)
{
    PSID sid = nullptr;
    if (!text || !ConvertStringSidToSidW(text, &sid))
        return {};
    const CLocalMemory<PSID> owned(sid);
    const auto* bytes = static_cast<const BYTE*>(owned.Get());
    return std::vector<BYTE>(bytes, bytes + GetLengthSid(owned.Get()));
}

PSID Pointer(std::vector<BYTE>& sid)
{
    return sid.empty() ? nullptr : sid.data();
}

TEST(Admission, TheServersUserAndLocalSystemOnly)
{
    const struct {
        const wchar_t* server;
        const wchar_t* client;
        bool admitted;
    } cases[] = {
        {kUser, kUser, true},
        {kUser, kLocalSystem, true},
        {kLocalSystem, kLocalSystem, true},
        {kUser, kOtherUser, false},
        {kUser, kOtherDomainsUser, false},
        {kUser, kLocalService, false},
        {kUser, kNetworkService, false},
        {kUser, kAdministrators, false},
        {kLocalSystem, kUser, false},
        {kUser, nullptr, false},
        {nullptr, kUser, false},
        {nullptr, kLocalSystem, false},
    };
    for (const auto& c : cases) {
        std::vector<BYTE> server = Sid(c.server);
        std::vector<BYTE> client = Sid(c.client);
        EXPECT_EQ(relay::IsAdmitted(Pointer(server), Pointer(client)), c.admitted)
            << (c.server ? qsui::SidText(Pointer(server)) : "none") << " asked by "
            << (c.client ? qsui::SidText(Pointer(client)) : "none");
    }
    std::vector<BYTE> system = Sid(kLocalSystem);
    std::vector<BYTE> user = Sid(kUser);
    EXPECT_TRUE(relay::IsLocalSystem(Pointer(system)));
    EXPECT_FALSE(relay::IsLocalSystem(Pointer(user)));
    EXPECT_FALSE(relay::IsLocalSystem(nullptr));
}

// The monitor, run by this process's user, asked by a client that the
// relay takes for someone else.
TEST(Admission, ThroughTheMonitorsPipe)
{
    const std::vector<BYTE> self = qsui::ProcessUserSid();
    ASSERT_FALSE(self.empty());
    const std::wstring ownUser = WideFromUtf8(qsui::SidText(const_cast<BYTE*>(self.data())));
    const struct {
        const char* who;
        std::wstring sid;  // empty: the client's own identity
        bool served;
    } cases[] = {
        {"the same user", L"", true},
        {"the same user, named", ownUser, true},
        {"LocalSystem", kLocalSystem, true},
        {"another user", kOtherUser, false},
        {"LocalService", kLocalService, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        const std::wstring name = qsui::UniqueName(L"admission");
        qsui::ChildProcess monitor;
        qsui::EnvironmentOverrides environment;
        if (!c.sid.empty())
            environment.push_back({L"QSRELAY_CLIENT_SID", c.sid});
        ASSERT_TRUE(qsui::Succeeded(monitor.Start(qsui::ProgramPath(L"recording\\qsmon.exe"), name, environment)));
        // Its pipe is there once a connection opens.
        ASSERT_TRUE(qsui::WaitFor(
            [&] {
                HRTOUCLIENT client = nullptr;
                const bool opened = RtouClientOpenW(name.c_str(), kShortWaitMs, &client) == RTOU_OK;
                RtouClientClose(client);
                return opened;
            },
            kProcessWaitMs, 10));
        const qsui::Reply reply = qsui::SendRequest(name, qsui::MakeRequest(LMCMD_NOP), kShortWaitMs);
        if (c.served) {
            EXPECT_TRUE(reply.Arrived() && reply.Result() == 1) << reply.Describe();
            const qsui::Reply shutdown = qsui::SendRequest(name, qsui::MakeRequest(LMCMD_SHUTDOWN), kShortWaitMs);
            EXPECT_TRUE(shutdown.Arrived()) << shutdown.Describe();
            EXPECT_TRUE(monitor.WaitExit(kProcessWaitMs));
        } else {
            EXPECT_FALSE(reply.Arrived()) << reply.Describe();
            EXPECT_TRUE(monitor.IsRunning()) << "the monitor ended at a refused client";
        }
    }
}

}  // namespace
