// The recording build of the relay (bin/recording/), loaded by path: its log
// lines and the two switches that make the server calls fail.
#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/handle.h"
#include "tools/driver/paths.h"
#include "tools/driver/raw_pipe.h"
#include "tools/driver/relay_log.h"
#include "io_thread_pause.h"
#include "posted_message.h"
#include "protocol/lmframe.h"
#include "relay/qsrelay.h"
#include "support/text.h"

namespace {

using qsui::ProgramPath;

// The relay's functions, taken from the recording DLL.
struct RecordingRelay {
    CModule module;
    // The pointer types come from the relay's header through decltype, so a changed signature
    // there reaches these fields without an edit here. Only the type is used, the address itself
    // comes from Bind.
    decltype(&RtouInitServerW) InitServer = nullptr;
    decltype(&RtouSetWindowCallback) SetWindowCallback = nullptr;
    decltype(&RtouResponseMessage) ResponseMessage = nullptr;
    decltype(&RtouCloseMessage) CloseMessage = nullptr;
    decltype(&RtouCloseServer) CloseServer = nullptr;
    decltype(&RtouClientOpenW) ClientOpen = nullptr;
    decltype(&RtouClientSend) ClientSend = nullptr;
    decltype(&RtouClientClose) ClientClose = nullptr;

    bool Load()
    {
        module.Reset(LoadLibraryW(ProgramPath(L"recording\\" QSRELAY_DLL_NAME).c_str()));
        if (!module)
            return false;
        Bind(InitServer, "RtouInitServerW");
        Bind(SetWindowCallback, "RtouSetWindowCallback");
        Bind(ResponseMessage, "RtouResponseMessage");
        Bind(CloseMessage, "RtouCloseMessage");
        Bind(CloseServer, "RtouCloseServer");
        Bind(ClientOpen, "RtouClientOpenW");
        Bind(ClientSend, "RtouClientSend");
        Bind(ClientClose, "RtouClientClose");
        return InitServer && SetWindowCallback && ResponseMessage && CloseMessage && CloseServer && ClientOpen &&
               ClientSend && ClientClose;
    }

    template <typename F>
    void Bind(F& function, const char* name)
    {
        function = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module.Get(), name)));
    }

    // One request through a fresh client; the RTOU_ code.
    int Send(const std::wstring& name, int32_t command, DWORD timeoutMs)
    {
        HRTOUCLIENT client = nullptr;
        int result = ClientOpen(name.c_str(), timeoutMs, &client);
        // A failed open leaves no client to send with or to close, so its code goes straight back.
        if (result != RTOU_OK)
            return result;
        // The whole struct goes over the pipe, padding and unused union members included, so it is
        // zeroed before the command is set.
        LMREQUEST request;
        std::memset(&request, 0, sizeof request);
        request.nCommand = command;
        LMRESPONSE response;
        // The same limit is handed to the open and to the send, so the two together may take
        // longer than timeoutMs. The answer itself is dropped; callers learn only the code.
        result = ClientSend(client, &request, sizeof request, &response, sizeof response, nullptr, timeoutMs);
        ClientClose(client);
        return result;
    }
};

// Lower-case digits without a prefix or leading zeros, the form the expected log lines use. Null
// gives "0", as in "server=0". A 64-bit pointer needs at most 16 digits and the terminator, well
// within 32.
std::string Hex(const void* p)
{
    char text[32];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
    return text;
}

class RecordingLog : public testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here skips the test body, but TearDown still runs, which is why it
        // checks window and module before it lets go of them.
        ASSERT_TRUE(relay.Load()) << "the recording relay is missing from bin\\recording";
        // The variable belongs to the whole process, so the DLL sees it too. It is set before a
        // test makes its first relay call.
        SetEnvironmentVariableW(L"QSRELAY_LOG", log.Path().c_str());
        window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
    }

    void TearDown() override
    {
        SetEnvironmentVariableW(L"QSRELAY_LOG", nullptr);
        SetEnvironmentVariableW(L"QSRELAY_INIT_NULL", nullptr);
        SetEnvironmentVariableW(L"QSRELAY_CALLBACK_RESULT", nullptr);
        if (window)
            DestroyWindow(window);
        relay.module.Close();
    }

    std::vector<qsui::LoggedCall> ReadLog() const { return log.Calls(); }

    // Takes the next notification of the window, waiting up to 10 s.
    const LMNOTIFY* NextNotification()
    {
        MSG msg;
        if (!relaytest::WaitForPostedMessage(window, WM_LM_REQUEST, &msg, true))
            return nullptr;
        return reinterpret_cast<const LMNOTIFY*>(msg.lParam);
    }

    RecordingRelay relay;
    qsui::RelayLogFile log;
    HWND window = nullptr;
};

TEST_F(RecordingLog, RecordsEachServerCallAndEachPost)
{
    // Non-ASCII characters, a space and quotes show that the log writes the name as UTF-8 and
    // leaves the quotes unescaped. The process id keeps parallel runs apart.
    const std::wstring name = L"relaytest-记录 \"q\"-" + std::to_wstring(GetCurrentProcessId());
    HRTOUSERVER server = relay.InitServer(name.c_str());
    ASSERT_NE(server, nullptr);
    ASSERT_EQ(relay.SetWindowCallback(server, window, WM_LM_REQUEST), 1);
    // Send blocks until the answer is there, and the answer is given by this thread further down,
    // so the client needs its own. If an assertion ends the test early, the future's destructor
    // still waits for the client to finish.
    auto client = std::async(std::launch::async, [&] { return relay.Send(name, LMCMD_GETIDENTITY, 10000); });
    const LMNOTIFY* notify = NextNotification();
    ASSERT_NE(notify, nullptr);
    // Kept as a plain value, since the log lines are built after the message is closed. From then
    // on hMessage and notify are only printed as addresses.
    void* hMessage = reinterpret_cast<void*>(notify->hMessage);
    LMRESPONSE response;
    std::memset(&response, 0, sizeof response);
    response.nResult = 1;
    EXPECT_EQ(relay.ResponseMessage(server, hMessage, &response, sizeof response), 1);
    EXPECT_EQ(relay.CloseMessage(server, hMessage), 1);
    EXPECT_EQ(client.get(), RTOU_OK);
    EXPECT_EQ(relay.CloseServer(server), 1);

    const std::string s = Hex(server);
    const std::string m = Hex(hMessage);
    // The values follow from the calls above: 1125 is WM_LM_REQUEST in decimal, 1036 is the size
    // of the response, and cmd=4 is LMCMD_GETIDENTITY, repeated on the response's line. The window
    // is destroyed only in TearDown, hence window_alive=1.
    const std::vector<std::string> expected = {
        "RtouInitServerW name=" + Utf8(name) + " ret=" + s,
        "RtouSetWindowCallback server=" + s + " hwnd=" + Hex(window) + " msg=1125 ret=1",
        "post msg=" + m + " cmd=4 at=" + Hex(notify),
        "RtouResponseMessage server=" + s + " msg=" + m + " size=1036 cmd=4 nResult=1",
        "RtouCloseMessage server=" + s + " msg=" + m,
        "RtouCloseServer server=" + s + " window_alive=1",
    };
    const std::vector<qsui::LoggedCall> lines = ReadLog();
    // Fatal, because the loop indexes expected by the number of logged lines.
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].text, expected[i]);
        if (i) {
            // Equal stamps are allowed, as two calls may fall into the same microsecond.
            EXPECT_GE(lines[i].micros, lines[i - 1].micros) << "timestamps run forward";
        }
    }
}

TEST_F(RecordingLog, TellsWhetherTheWindowStillExistedAtClose)
{
    HRTOUSERVER server = relay.InitServer(L"relaytest-recording-window");
    ASSERT_NE(server, nullptr);
    ASSERT_EQ(relay.SetWindowCallback(server, window, WM_LM_REQUEST), 1);
    DestroyWindow(window);
    // Keeps TearDown from destroying a handle that is no longer this test's.
    window = nullptr;
    EXPECT_EQ(relay.CloseServer(server), 1);
    const std::vector<qsui::LoggedCall> lines = ReadLog();
    ASSERT_FALSE(lines.empty());
    // Only the last line matters here; the lines for init and registration come before it.
    EXPECT_EQ(lines.back().text, "RtouCloseServer server=" + Hex(server) + " window_alive=0");
}

TEST_F(RecordingLog, InitNullMakesTheServerFail)
{
    SetEnvironmentVariableW(L"QSRELAY_INIT_NULL", L"1");
    EXPECT_EQ(relay.InitServer(L"relaytest-recording-null"), nullptr);
    // Passing on the null server must give 0, and the second log line shows that such a call is
    // recorded as well.
    EXPECT_EQ(relay.SetWindowCallback(nullptr, window, WM_LM_REQUEST), 0);
    const std::vector<qsui::LoggedCall> lines = ReadLog();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "RtouInitServerW name=relaytest-recording-null ret=0");
    EXPECT_EQ(lines[1].text, "RtouSetWindowCallback server=0 hwnd=" + Hex(window) + " msg=1125 ret=0");
}

TEST_F(RecordingLog, CallbackResultIsReturnedAndRegistersOnlyWhenOne)
{
    // value goes into QSRELAY_CALLBACK_RESULT, expected is what SetWindowCallback then returns,
    // and registers tells whether a request reaches the window afterwards. A result of 2 or -1 is
    // handed back but registers nothing.
    const struct {
        const wchar_t* value;
        int expected;
        bool registers;
    } cases[] = {
        {L"0", 0, false},
        {L"2", 2, false},
        {L"-1", -1, false},
        {L"1", 1, true},
        {L"not a number", 1, true},  // ignored: the real result
    };
    // Part of the server name, so that the five cases run under five names, ending in 1 to 5.
    int round = 0;
    for (const auto& c : cases) {
        const std::wstring name = L"relaytest-recording-callback-" + std::to_wstring(++round);
        HRTOUSERVER server = relay.InitServer(name.c_str());
        ASSERT_NE(server, nullptr);
        SetEnvironmentVariableW(L"QSRELAY_CALLBACK_RESULT", c.value);
        EXPECT_EQ(relay.SetWindowCallback(server, window, WM_LM_REQUEST), c.expected) << testing::PrintToString(
            std::wstring(c.value));
        // Cleared right after the one call it is meant for, so that the next round starts without
        // it.
        SetEnvironmentVariableW(L"QSRELAY_CALLBACK_RESULT", nullptr);
        // A request reaches the window only when it was registered.
        auto client = std::async(std::launch::async, [&] { return relay.Send(name, LMCMD_NOP, 1000); });
        // Waiting is pointless where nothing was registered: no notification would come, and the
        // wait would run its full 10 s.
        const LMNOTIFY* notify = c.registers ? NextNotification() : nullptr;
        if (notify) {
            LMRESPONSE response = {};
            relay.ResponseMessage(server, reinterpret_cast<void*>(notify->hMessage), &response, sizeof response);
            relay.CloseMessage(server, reinterpret_cast<void*>(notify->hMessage));
        }
        // get() comes before CloseServer on purpose. Closing the server first could end the
        // waiting client with another code than the timeout expected for unregistered windows.
        EXPECT_EQ(client.get(), c.registers ? RTOU_OK : RTOU_E_TIMEOUT);
        EXPECT_EQ(relay.CloseServer(server), 1);
    }
    const std::vector<qsui::LoggedCall> lines = ReadLog();
    size_t posts = 0;
    for (const auto& line : lines)
        posts += line.text.rfind("post ", 0) == 0;
    // rfind with position 0 matches only at the start of a line, so each post line adds one. Two
    // cases register, "1" and "not a number", and each sends one request.
    EXPECT_EQ(posts, 2u);
}

// ---------------------------------------------------------------------------
// The server's calls find no memory (QSRELAY_CALL_ALLOCATIONS_FAIL) while
// more clients wait for their turn with the I/O thread than a few: a call
// that has done its work says so, and each client gets what the call began.
// The I/O thread is held while the calls are made, so that the work they
// hand to it piles up.

// Sets an environment variable for one scope.
class EnvironmentScope {
public:
    EnvironmentScope(const wchar_t* name, const wchar_t* value) : m_name(name)
    {
        SetEnvironmentVariableW(name, value);
    }
    // Removes the variable instead of restoring an earlier value, so scopes for the same name must
    // not be nested.
    ~EnvironmentScope() { SetEnvironmentVariableW(m_name, nullptr); }
    // A copy would remove the variable when it died, while the first object's scope was still
    // running.
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; a string literal does.
    const wchar_t* m_name;
};

// A full request that names its client and its place in that client's order.
std::vector<uint8_t> ClientFrame(int32_t client, int32_t sequence)
{
    std::vector<uint8_t> frame(sizeof(LMREQUEST), 0);
    LMREQUEST request;
    std::memset(&request, 0, sizeof request);
    request.nCommand = LMCMD_NOP;
    request.u.params.nParam1 = client;
    request.u.params.nParam2 = sequence;
    std::memcpy(frame.data(), &request, sizeof request);
    return frame;
}

// Reads back the number that ClientFrame stored, straight from the relay's request buffer. The
// message must therefore still be open, as it is in Answer, which closes it afterwards.
int32_t ClientOf(const LMNOTIFY* notify)
{
    return reinterpret_cast<const LMREQUEST*>(notify->pRequest)->u.params.nParam1;
}

struct CallFaultCase {
    // Also becomes part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    bool answer;  // answered, each with a second frame held; else closed unanswered
};

// GoogleTest finds this by its name and argument type and uses it to print the parameter instead
// of the struct's raw bytes.
void PrintTo(const CallFaultCase& c, std::ostream* os) { *os << c.name; }

class CallsWithoutMemory : public testing::TestWithParam<CallFaultCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(relay.Load()) << "the recording relay is missing from bin\\recording";
        window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
    }

    void TearDown() override
    {
        if (server)
            relay.CloseServer(server);
        if (window)
            DestroyWindow(window);
        relay.module.Close();
    }

    const LMNOTIFY* NextNotification()
    {
        MSG msg;
        if (!relaytest::WaitForPostedMessage(window, WM_LM_REQUEST, &msg, true))
            return nullptr;
        return reinterpret_cast<const LMNOTIFY*>(msg.lParam);
    }

    // Puts the client's own number into the answer, so that the reader can tell whether it got an
    // answer meant for another client.
    void Answer(const LMNOTIFY* notify)
    {
        LMRESPONSE response;
        std::memset(&response, 0, sizeof response);
        response.nResult = 1;
        response.u.status.nStatus = ClientOf(notify);
        relay.ResponseMessage(server, reinterpret_cast<void*>(notify->hMessage), &response, sizeof response);
        relay.CloseMessage(server, reinterpret_cast<void*>(notify->hMessage));
    }

    RecordingRelay relay;
    HWND window = nullptr;
    HRTOUSERVER server = nullptr;
};

TEST_P(CallsWithoutMemory, EveryCallThatDidItsWorkSaysSoAndTheRestFollows)
{
    const CallFaultCase& c = GetParam();
    const std::wstring name = qsui::UniqueName(L"relaytest-nomemory");
    const std::set<DWORD> before = relaytest::ThreadsStartedIn(relay.module.Get());
    server = relay.InitServer(name.c_str());
    ASSERT_NE(server, nullptr);
    const DWORD ioThread = relaytest::NewThread(before, relaytest::ThreadsStartedIn(relay.module.Get()));
    ASSERT_EQ(relay.SetWindowCallback(server, window, WM_LM_REQUEST), 1);

    constexpr int32_t kClients = 12;
    std::vector<std::unique_ptr<qsui::RawPipe>> clients;
    for (int32_t i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<qsui::RawPipe>(name));
        ASSERT_TRUE(clients.back()->Connected()) << "client " << i;
        ASSERT_TRUE(clients.back()->Write(ClientFrame(i, 0)));
        if (c.answer) {
            ASSERT_TRUE(clients.back()->Write(ClientFrame(i, 1)));
        }
    }
    std::vector<const LMNOTIFY*> first(kClients, nullptr);
    for (int32_t i = 0; i < kClients; ++i) {
        const LMNOTIFY* notify = NextNotification();
        ASSERT_NE(notify, nullptr) << "notification " << i;
        first[static_cast<size_t>(ClientOf(notify))] = notify;
    }
    // A client after them all: once its request is in, the I/O thread has
    // read every frame sent before it.
    {
        qsui::RawPipe last(name);
        ASSERT_TRUE(last.Write(ClientFrame(kClients, 0)));
        const LMNOTIFY* notify = NextNotification();
        ASSERT_NE(notify, nullptr);
        Answer(notify);
        std::vector<uint8_t> response;
        ASSERT_TRUE(last.Read(&response, 10000));
    }

    {
        relaytest::IoThreadPause pause(ioThread, [this] {
            relay.CloseMessage(server, nullptr);
            std::vector<uint8_t> heap(64);
        });
        ASSERT_TRUE(pause.Held()) << pause.Problem();
        EnvironmentScope noMemory(L"QSRELAY_CALL_ALLOCATIONS_FAIL", L"1");
        LMRESPONSE response;
        std::memset(&response, 0, sizeof response);
        response.nResult = 1;
        for (int32_t i = 0; i < kClients; ++i) {
            void* hMessage = reinterpret_cast<void*>(first[static_cast<size_t>(i)]->hMessage);
            if (c.answer) {
                response.u.status.nStatus = i;
                EXPECT_EQ(relay.ResponseMessage(server, hMessage, &response, sizeof response), 1) << "client " << i;
            }
            EXPECT_EQ(relay.CloseMessage(server, hMessage), 1) << "client " << i;
        }
    }

    if (!c.answer) {
        // Each client is let go, since no answer will come.
        for (int32_t i = 0; i < kClients; ++i) {
            std::vector<uint8_t> response;
            EXPECT_FALSE(clients[static_cast<size_t>(i)]->Read(&response, 10000)) << "client " << i;
            EXPECT_FALSE(clients[static_cast<size_t>(i)]->Write(ClientFrame(i, 1))) << "client " << i << " still connected";
        }
        return;
    }
    // Each client's held frame reaches the window, and both answers come.
    for (int32_t i = 0; i < kClients; ++i) {
        const LMNOTIFY* notify = NextNotification();
        ASSERT_NE(notify, nullptr) << "held frame " << i << " of " << kClients << " never delivered";
        Answer(notify);
    }
    for (int32_t i = 0; i < kClients; ++i) {
        for (int answer = 0; answer < 2; ++answer) {
            std::vector<uint8_t> response;
            ASSERT_TRUE(clients[static_cast<size_t>(i)]->Read(&response, 10000)) << "client " << i << " answer " << answer;
            ASSERT_EQ(response.size(), LM_RESPONSE_SIZE);
            LMRESPONSE r;
            std::memcpy(&r, response.data(), sizeof r);
            EXPECT_EQ(r.u.status.nStatus, i);
        }
    }
}

const CallFaultCase kCallFaultCases[] = {
    {"AnsweredWithAFrameHeld", true},
    {"ClosedUnanswered", false},
};

// The last argument builds the suffix of each test's name from the case, giving names that end in
// /AnsweredWithAFrameHeld and /ClosedUnanswered.
INSTANTIATE_TEST_SUITE_P(Relay, CallsWithoutMemory, testing::ValuesIn(kCallFaultCases),
                         [](const testing::TestParamInfo<CallFaultCase>& info) { return std::string(info.param.name); });

// The relay's I/O thread keeps the library loaded while a server runs, and
// lets go of it when the server is closed.
TEST(RecordingLibrary, StaysLoadedWhileAServerRunsAndUnloadsAfterIt)
{
    const std::wstring path = ProgramPath(L"recording\\" QSRELAY_DLL_NAME);
    ASSERT_EQ(GetModuleHandleW(path.c_str()), nullptr) << "loaded by an earlier test and never freed";
    {
        RecordingRelay relay;
        ASSERT_TRUE(relay.Load());
        HRTOUSERVER server = relay.InitServer(L"relaytest-recording-unload");
        ASSERT_NE(server, nullptr);
        EXPECT_EQ(relay.CloseServer(server), 1);
        relay.module.Close();
        EXPECT_EQ(GetModuleHandleW(path.c_str()), nullptr) << "the closed server still holds the library";
    }
    {
        RecordingRelay relay;
        ASSERT_TRUE(relay.Load());
        HRTOUSERVER server = relay.InitServer(L"relaytest-recording-left-open");
        ASSERT_NE(server, nullptr);
        relay.module.Close();
        // The server is left running until the process ends: its thread
        // still has code to run.
        EXPECT_NE(GetModuleHandleW(path.c_str()), nullptr) << "unloaded under a running server";
    }
}

}  // namespace
