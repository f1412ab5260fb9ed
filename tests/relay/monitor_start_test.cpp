// The relay's start of a monitor (RtouStartMonitorW) from an ordinary
// program: beside it, and in a session as that session's user as far as
// the platform lets this caller go (where it may not, each start so asked
// is refused as not permitted, and nothing is started); each way a start
// fails, with nothing left running. The wait until a name serves
// (RtouClientWaitW), and the words of the results (RtouResultTextW).
#include <gtest/gtest.h>

#include <windows.h>
#include <wtsapi32.h>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/handle.h"
#include "echo_host.h"
#include "hosted_server.h"
#include "protocol/lmproto.h"
#include "relay/qsrelay.h"
#include "tools/driver/paths.h"
#include "tools/driver/program_copy.h"
#include "tools/driver/requests.h"
#include "tools/driver/text.h"
#include "tools/driver/wait.h"

namespace {

using namespace relaytest;
using qsui::kProcessWaitMs;
using qsui::kShortWaitMs;
using qsui::Narrow;
using qsui::ProgramCopy;
using qsui::ProgramPath;
using qsui::UniqueName;

DWORD OwnSession()
{
    DWORD session = 0;
    return ProcessIdToSessionId(GetCurrentProcessId(), &session) ? session : 0;
}

// Whether this caller may take the user token of its own session, as a
// start in a session does (only LocalSystem may on Windows).
bool MayStartAsSessionUser()
{
    HANDLE token = nullptr;
    if (!WTSQueryUserToken(OwnSession(), &token))
        return false;
    CloseHandle(token);
    return true;
}

// Where a start runs.
enum class Place { Beside, OwnSession, ConsoleSession };

struct PlaceInfo {
    const char* name;
    const char* what;
    bool inSession;
};

PlaceInfo InfoOf(Place place)
{
    switch (place) {
    case Place::OwnSession:
        return {"OwnSession", "in the caller's own session, as its user", true};
    case Place::ConsoleSession:
        return {"ConsoleSession", "in the console's session, as its user", true};
    case Place::Beside:
        break;
    }
    return {"Beside", "beside the caller", false};
}

void PrintTo(Place place, std::ostream* os)
{
    *os << InfoOf(place).what;
}

// RtouStartMonitorW's session parameter for place.
DWORD SessionParameter(Place place)
{
    switch (place) {
    case Place::OwnSession:
        return OwnSession();
    case Place::ConsoleSession:
        return RTOU_SESSION_ACTIVE;
    case Place::Beside:
        break;
    }
    return RTOU_SESSION_DEFAULT;
}

// The session a monitor started at place runs in.
DWORD ExpectedSession(Place place)
{
    return place == Place::ConsoleSession ? WTSGetActiveConsoleSessionId() : OwnSession();
}

enum class Program { Monitor, EchoHost, Missing };
enum class Detail { Zero, NotFound, EndHostExit, ThisProcess };

struct StartCase {
    const char* what;
    Program program;
    const wchar_t* mode;  // the echo host's: the beginning of the name
    bool servedBefore;    // a server hosted here has the name already
    DWORD timeoutMs;
    int result;
    Detail detail;
};

const StartCase kStartCases[] = {
    {"the monitor, which serves", Program::Monitor, L"", false, kProcessWaitMs, RTOU_OK, Detail::Zero},
    {"a program that is not there", Program::Missing, L"", false, kProcessWaitMs, RTOU_E_CANNOTSTART,
     Detail::NotFound},
    {"a program that is not a monitor and ends", Program::EchoHost, kEndHost, false, kProcessWaitMs, RTOU_E_ENDED,
     Detail::EndHostExit},
    {"a program that is not a monitor and runs on", Program::EchoHost, kIdleHost, false, 1500, RTOU_E_TIMEOUT,
     Detail::Zero},
    {"a monitor that does not serve in time", Program::EchoHost, kMuteHost, false, 1500, RTOU_E_TIMEOUT,
     Detail::Zero},
    {"a name that another process serves", Program::Monitor, L"", true, kProcessWaitMs, RTOU_E_TAKEN,
     Detail::ThisProcess},
};

std::unique_ptr<ProgramCopy> CopyOf(Program program)
{
    switch (program) {
    case Program::Monitor:
        return std::make_unique<ProgramCopy>(ProgramPath(L"qsmon.exe"), UniqueName(L"qsmon-start"));
    case Program::EchoHost:
        return std::make_unique<ProgramCopy>(ProgramPath(L"relay_echo_host.exe"), UniqueName(L"echo-start"));
    case Program::Missing:
        break;
    }
    return nullptr;
}

std::string ResultText(int result, DWORD detail)
{
    wchar_t text[512];
    RtouResultTextW(result, detail, text, ARRAYSIZE(text));
    return Narrow(text);
}

void CheckDetail(Detail expected, DWORD detail)
{
    switch (expected) {
    case Detail::Zero:
        EXPECT_EQ(detail, 0u);
        break;
    case Detail::NotFound:
        EXPECT_TRUE(detail == ERROR_FILE_NOT_FOUND || detail == ERROR_PATH_NOT_FOUND) << detail;
        break;
    case Detail::EndHostExit:
        EXPECT_EQ(detail, static_cast<DWORD>(kEndHostExit));
        break;
    case Detail::ThisProcess:
        EXPECT_EQ(detail, GetCurrentProcessId());
        break;
    }
}

// The monitor started serves the name as the process handed back, in the
// session asked for, and ends with its shutdown.
void CheckServesAndShutDown(const std::wstring& name, HANDLE process, DWORD session)
{
    DWORD server = 0;
    EXPECT_EQ(RtouClientWaitW(name.c_str(), kShortWaitMs, &server), RTOU_OK);
    EXPECT_EQ(server, GetProcessId(process));
    DWORD running = 0;
    EXPECT_TRUE(ProcessIdToSessionId(GetProcessId(process), &running));
    EXPECT_EQ(running, session);
    const LMREQUEST shutdown = qsui::MakeRequest(LMCMD_SHUTDOWN);
    EXPECT_EQ(SendFrame(name, &shutdown, sizeof shutdown, nullptr), RTOU_OK);
    EXPECT_EQ(WaitForSingleObject(process, kProcessWaitMs), WAIT_OBJECT_0) << "the monitor did not end";
}

class MonitorStart : public ::testing::TestWithParam<Place> {};

TEST_P(MonitorStart, EachWayHasItsResultAndLeavesNothingRunning)
{
    const Place place = GetParam();
    const bool denied = InfoOf(place).inSession && !MayStartAsSessionUser();
    if (denied)
        std::printf("[ NOTE ] this caller may not start a program as a session's user: each start %s is to be "
                    "refused as not permitted\n", InfoOf(place).what);
    for (const StartCase& c : kStartCases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<ProgramCopy> copy = CopyOf(c.program);
        ASSERT_TRUE(!copy || !copy->Path().empty()) << "the program could not be copied";
        const std::wstring path = copy ? copy->Path() : ProgramPath(L"no-such-monitor.exe");
        const std::wstring name = c.mode + UniqueName(L"start");
        std::unique_ptr<HostedServer> other;
        if (c.servedBefore) {
            other = std::make_unique<HostedServer>(name);
            ASSERT_TRUE(other->registered());
        }

        HANDLE process = reinterpret_cast<HANDLE>(1);
        DWORD detail = 1;
        const int result =
            RtouStartMonitorW(path.c_str(), name.c_str(), SessionParameter(place), c.timeoutMs, &process, &detail);
        const CHandle owned(process);
        // Refused before anything is started, or not permitted at all.
        const int expected = denied && !c.servedBefore ? RTOU_E_DENIED : c.result;
        EXPECT_EQ(result, expected) << ResultText(result, detail);
        if (expected == c.result)
            CheckDetail(c.detail, detail);
        if (copy && result != RTOU_OK)
            EXPECT_TRUE(copy->RunningProcesses().empty()) << "a process of the program was left running";
        if (result != RTOU_OK) {
            EXPECT_EQ(process, nullptr);
        } else if (owned) {
            EXPECT_EQ(copy->RunningProcesses(), std::vector<DWORD>{GetProcessId(owned.Get())});
            CheckServesAndShutDown(name, owned.Get(), ExpectedSession(place));
        }
        if (other) {
            DWORD server = 0;
            EXPECT_EQ(RtouClientWaitW(name.c_str(), kShortWaitMs, &server), RTOU_OK) << "the other server was hurt";
            EXPECT_EQ(server, GetCurrentProcessId());
            EXPECT_EQ(other->ReceivedCount(), 1u) << "only the wait's no-op is to reach it";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Relay, MonitorStart,
                         ::testing::Values(Place::Beside, Place::OwnSession, Place::ConsoleSession),
                         [](const ::testing::TestParamInfo<Place>& info) { return InfoOf(info.param).name; });

TEST(MonitorStart, RefusesBadArgumentsBeforeStartingAnything)
{
    ProgramCopy copy(ProgramPath(L"relay_echo_host.exe"), UniqueName(L"echo-args"));
    ASSERT_FALSE(copy.Path().empty());
    const std::wstring tooLong(300, L'n');
    HANDLE process = nullptr;
    DWORD detail = 0;
    const struct {
        const char* what;
        const wchar_t* path;
        const wchar_t* name;
        HANDLE* process;
        DWORD* detail;
    } cases[] = {
        {"no path", nullptr, L"args", &process, &detail},
        {"an empty path", L"", L"args", &process, &detail},
        {"no name", copy.Path().c_str(), nullptr, &process, &detail},
        {"an empty name", copy.Path().c_str(), L"", &process, &detail},
        {"a name too long", copy.Path().c_str(), tooLong.c_str(), &process, &detail},
        {"nowhere for the process", copy.Path().c_str(), L"args", nullptr, &detail},
        {"nowhere for the detail", copy.Path().c_str(), L"args", &process, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RtouStartMonitorW(c.path, c.name, RTOU_SESSION_DEFAULT, kShortWaitMs, c.process, c.detail),
                  RTOU_E_ARGS);
        EXPECT_TRUE(copy.RunningProcesses().empty());
    }
}

// The wait until a name serves: it comes as soon as the name answers,
// whenever that is within the limit.
TEST(ClientWait, ReturnsOnceTheNameAnswers)
{
    enum class Served { Already, Later, WindowLater, Never, NeverAnswered };
    const struct {
        const char* what;
        Served served;
        DWORD timeoutMs;
        int result;
    } cases[] = {
        {"served already", Served::Already, kShortWaitMs, RTOU_OK},
        {"served after a while", Served::Later, kShortWaitMs, RTOU_OK},
        {"opened at once, its window registered after a while", Served::WindowLater, kShortWaitMs, RTOU_OK},
        {"never served", Served::Never, 300, RTOU_E_TIMEOUT},
        {"opened, never answering", Served::NeverAnswered, 300, RTOU_E_TIMEOUT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring name = UniqueName(L"wait");
        HostedServer::Options options;
        options.registerWindow = c.served == Served::Already;
        std::unique_ptr<HostedServer> server;
        if (c.served != Served::Never && c.served != Served::Later)
            server = std::make_unique<HostedServer>(name, options);
        std::thread later([&] {
            Sleep(300);
            if (c.served == Served::Later)
                server = std::make_unique<HostedServer>(name);
            else if (c.served == Served::WindowLater)
                server->Register();
        });
        DWORD pid = 1;
        const int result = RtouClientWaitW(name.c_str(), c.timeoutMs, &pid);
        later.join();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(pid, c.result == RTOU_OK ? GetCurrentProcessId() : 0u);
    }
}

TEST(ClientWait, RefusesANameThatCannotBeServed)
{
    const std::wstring tooLong(300, L'n');
    for (const wchar_t* name : {static_cast<const wchar_t*>(nullptr), L"", tooLong.c_str()}) {
        DWORD pid = 1;
        EXPECT_EQ(RtouClientWaitW(name, 1000, &pid), RTOU_E_ARGS);
        EXPECT_EQ(pid, 0u);
    }
    EXPECT_EQ(RtouClientWaitW(L"", 1000, nullptr), RTOU_E_ARGS);
}

std::wstring TextOf(int result, DWORD detail)
{
    const DWORD length = RtouResultTextW(result, detail, nullptr, 0);
    std::wstring text(length + 1, L'#');
    EXPECT_EQ(RtouResultTextW(result, detail, &text[0], length + 1), length);
    EXPECT_EQ(text[length], L'\0');
    text.resize(length);
    return text;
}

TEST(ResultText, TellsEachResultWithItsDetail)
{
    std::set<std::wstring> texts;
    for (int result = RTOU_OK; result <= RTOU_E_TAKEN; ++result) {
        const std::wstring text = TextOf(result, 0);
        EXPECT_FALSE(text.empty()) << result;
        EXPECT_TRUE(texts.insert(text).second) << "two results read the same: " << Narrow(text);
    }
    const struct {
        int result;
        DWORD detail;
        const char* part;
    } details[] = {
        {RTOU_E_ENDED, 7, "ended before it served (exit code 7)"},
        {RTOU_E_TAKEN, 288, "served by another process (pid 288)"},
        {RTOU_E_TAKEN, 0, "whose id this caller cannot read"},
        {RTOU_E_CANNOTSTART, ERROR_FILE_NOT_FOUND, "could not be started (error 2: "},
        {RTOU_E_DENIED, ERROR_PRIVILEGE_NOT_HELD, "(error 1314: "},
        {RTOU_E_TIMEOUT, 5, "the time limit passed without an answer"},
        {99, 0, "unknown result 99"},
    };
    for (const auto& d : details) {
        const std::string text = Narrow(TextOf(d.result, d.detail));
        EXPECT_NE(text.find(d.part), std::string::npos) << text;
        EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    }
    EXPECT_EQ(TextOf(RTOU_E_TIMEOUT, 5), TextOf(RTOU_E_TIMEOUT, 0)) << "a detail it does not use changed the text";
}

TEST(ResultText, IsCutToTheRoomGivenAndAlwaysEnded)
{
    const std::wstring whole = TextOf(RTOU_E_ENDED, 7);
    const DWORD length = static_cast<DWORD>(whole.size());
    for (DWORD capacity : {DWORD{1}, DWORD{5}, length, length + 1}) {
        SCOPED_TRACE(capacity);
        std::vector<wchar_t> text(capacity + 1, L'#');
        EXPECT_EQ(RtouResultTextW(RTOU_E_ENDED, 7, text.data(), capacity), whole.size());
        const size_t kept = std::min<size_t>(whole.size(), capacity - 1);
        EXPECT_EQ(std::wstring(text.data()), whole.substr(0, kept));
        EXPECT_EQ(text[capacity], L'#') << "written past the room given";
    }
    wchar_t untouched = L'#';
    EXPECT_EQ(RtouResultTextW(RTOU_E_ENDED, 7, &untouched, 0), whole.size());
    EXPECT_EQ(untouched, L'#');
}

}  // namespace
