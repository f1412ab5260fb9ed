// Who may use the monitor's pipe: the pipe's security descriptor admits
// only the user who runs the monitor and the system; a client that comes
// with another identity is refused; a client from another machine is
// rejected. The descriptor is shown in the test's output.
#include <gtest/gtest.h>

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <functional>
#include <thread>
#include <vector>

#include "base/handle.h"
#include "hardening/hardening_support.h"
#include "relay/pipename.h"
#include "uiharness/gtest_support.h"
#include "tools/driver/identity.h"
#include "tools/driver/paths.h"
#include "tools/driver/pipe_access.h"
#include "tools/driver/qsmon_process.h"
#include "tools/driver/requests.h"
#include "tools/driver/text.h"

namespace {

using namespace qsui;
using namespace qshard;

// One frame written on a pipe opened by hand, and the answer read back
// within the time limit. False when the open, the write or the read fails.
bool ExchangeByHand(const std::wstring& path, DWORD openFlags, std::string* what)
{
    CHandle pipe(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OVERLAPPED | openFlags, nullptr));
    if (!pipe) {
        *what = "not opened: " + LastErrorText();
        return false;
    }
    DWORD mode = PIPE_READMODE_MESSAGE;
    SetNamedPipeHandleState(pipe.Get(), &mode, nullptr, nullptr);
    const LMREQUEST request = MakeRequest(LMCMD_NOP);
    CHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    OVERLAPPED ov{};
    ov.hEvent = event.Get();
    DWORD bytes = 0;
    if (!WriteFile(pipe.Get(), &request, sizeof request, nullptr, &ov) && GetLastError() != ERROR_IO_PENDING) {
        *what = "write failed: " + LastErrorText();
        return false;
    }
    if (!GetOverlappedResult(pipe.Get(), &ov, &bytes, TRUE)) {
        *what = "write failed: " + LastErrorText();
        return false;
    }
    ResetEvent(event.Get());
    std::vector<BYTE> response(LM_RESPONSE_SIZE);
    if (!ReadFile(pipe.Get(), response.data(), static_cast<DWORD>(response.size()), nullptr, &ov) &&
        GetLastError() != ERROR_IO_PENDING) {
        *what = "no answer: " + LastErrorText();
        return false;
    }
    if (WaitForSingleObject(event.Get(), 5000) != WAIT_OBJECT_0) {
        CancelIo(pipe.Get());
        GetOverlappedResult(pipe.Get(), &ov, &bytes, TRUE);
        *what = "no answer within 5 s";
        return false;
    }
    if (!GetOverlappedResult(pipe.Get(), &ov, &bytes, FALSE)) {
        *what = "no answer: " + LastErrorText();
        return false;
    }
    *what = "answered with " + std::to_string(bytes) + " bytes";
    return bytes == LM_RESPONSE_SIZE;
}

TEST(Access, PipeDescriptorAdmitsOnlyTheUserAndTheSystem)
{
    QsmonProcess qsmon;
    ASSERT_TRUE(Succeeded(qsmon.Start()));
    std::string sddl;
    EXPECT_TRUE(Succeeded(
        CheckAdmitsOnlyUserAndSystem(relay::PipePathOf(qsmon.ServerName().c_str()), READ_CONTROL, &sddl)));
    ReportFigure("access.pipe_descriptor", sddl);
    EXPECT_TRUE(Succeeded(qsmon.Shutdown()));
}

// Ways a client of this machine can come with another identity, each with
// a probe: does the server side of a bare pipe then see someone else?
struct OtherIdentity {
    const char* name;
    DWORD openFlags;          // security quality of service asked for
    bool impersonateAnonymous;
};

const OtherIdentity kOtherIdentities[] = {
    {"a thread impersonating the anonymous token", 0, true},
    {"a client that lets the server see it only anonymously (SECURITY_ANONYMOUS)",
     SECURITY_SQOS_PRESENT | SECURITY_ANONYMOUS, false},
};

// Runs f on a thread of its own, impersonating as the way asks. Returns 0,
// or the error that kept the thread from impersonating (f did not run).
DWORD OnClientThread(const OtherIdentity& way, const std::function<void()>& f)
{
    DWORD error = 0;
    std::thread([&] {
        if (way.impersonateAnonymous && !ImpersonateAnonymousToken(GetCurrentThread())) {
            error = GetLastError();
            return;
        }
        f();
        RevertToSelf();
    }).join();
    return error;
}

// True when a bare pipe's server sees the client as someone other than the
// user of this process; otherwise *why tells what stood in the way.
bool ServerSeesAnotherIdentity(const OtherIdentity& way, std::string* why)
{
    *why = "the platform shows the server this process's own user";
    const std::wstring path = L"\\\\.\\pipe\\" + UniqueName(L"qshard-probe");
    CHandle server(CreateNamedPipeW(path.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE,
                                         1, 4096, 4096, 0, nullptr));
    if (!server)
        return false;
    CHandle client;
    DWORD openError = 0;
    if (const DWORD error = OnClientThread(way, [&] {
            client.Reset(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                     way.openFlags, nullptr));
            openError = GetLastError();
        })) {
        *why = "the thread cannot take that identity (error " + std::to_string(error) + ")";
        return false;
    }
    if (!client) {
        *why = "the probe pipe cannot be opened that way (error " + std::to_string(openError) + ")";
        return false;
    }
    DWORD n = 0;
    char data[4] = {1, 2, 3, 4};
    if (!WriteFile(client.Get(), data, sizeof data, &n, nullptr) || !ConnectNamedPipe(server.Get(), nullptr)) {
        if (GetLastError() != ERROR_PIPE_CONNECTED)
            return false;
    }
    if (!ReadFile(server.Get(), data, sizeof data, &n, nullptr))
        return false;
    if (!ImpersonateNamedPipeClient(server.Get()))
        return true;  // the server cannot take the client's identity at all
    bool other = true;
    std::vector<BYTE> seen = ThreadUserSid();
    if (!seen.empty()) {
        std::vector<BYTE> user = ProcessUserSid();
        other = user.empty() || !EqualSid(seen.data(), user.data());
    }
    RevertToSelf();
    return other;
}

TEST(Access, AClientOfAnotherIdentityIsRefused)
{
    QsmonProcess qsmon;
    ASSERT_TRUE(Succeeded(qsmon.Start()));
    const std::wstring path = relay::PipePathOf(qsmon.ServerName().c_str());
    std::string cannot;
    int tried = 0;
    for (const OtherIdentity& way : kOtherIdentities) {
        SCOPED_TRACE(way.name);
        std::string why;
        if (!ServerSeesAnotherIdentity(way, &why)) {
            cannot += std::string("\n  ") + way.name + ": " + why;
            continue;
        }
        ++tried;
        std::string what;
        bool answered = false;
        ASSERT_EQ(OnClientThread(way, [&] { answered = ExchangeByHand(path, way.openFlags, &what); }), 0u);
        EXPECT_FALSE(answered) << what;
        const Reply next = qsmon.Send(MakeRequest(LMCMD_NOP));
        EXPECT_TRUE(next.Arrived() && next.Result() == 1) << "served after the refusal: " << next.Describe();
    }
    EXPECT_TRUE(Succeeded(qsmon.Shutdown()));
    if (tried == 0)
        GTEST_SKIP() << "no client of another identity can be made here:" << cannot;
}

TEST(Access, ARemoteClientIsRejected)
{
    QsmonProcess qsmon;
    ASSERT_TRUE(Succeeded(qsmon.Start()));
    const std::wstring mapped = relay::MapServerName(qsmon.ServerName().c_str());
    const std::wstring computer = ComputerName();
    // The pipe as another machine names it: through the network redirector.
    const std::wstring remotePaths[] = {
        L"\\\\" + computer + L"\\pipe\\qsrelay\\" + mapped,
        L"\\\\localhost\\pipe\\qsrelay\\" + mapped,
        L"\\\\127.0.0.1\\pipe\\qsrelay\\" + mapped,
    };
    for (const std::wstring& path : remotePaths) {
        SCOPED_TRACE(Narrow(path));
        std::string what;
        EXPECT_FALSE(ExchangeByHand(path, 0, &what)) << what;
        ReportFigure("access.remote_client", Narrow(path) + ": " + what);
    }
    // The same pipe named locally is served.
    std::string what;
    EXPECT_TRUE(ExchangeByHand(relay::PipePathOf(qsmon.ServerName().c_str()), 0, &what)) << what;
    EXPECT_TRUE(Succeeded(qsmon.Shutdown()));
}

}  // namespace
