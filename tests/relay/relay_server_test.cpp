// The server calls as the monitor makes them: opening by name, registering
// the window, answering and closing messages, and who may connect.
#include <gtest/gtest.h>

#include <aclapi.h>

#include <cstring>
#include <cwctype>
#include <future>
#include <map>
#include <set>
#include <thread>

#include "tools/driver/child_process.h"
#include "tools/driver/paths.h"
#include "tools/driver/pipe_access.h"
#include "tools/driver/wait.h"
#include "uiharness/gtest_support.h"
#include "base/handle.h"
#include "hosted_server.h"
#include "tools/driver/temp_files.h"
#include "io_thread_pause.h"
#include "posted_message.h"

namespace {

using namespace relaytest;
using qsui::ProgramPath;
using qsui::ChildResult;
using qsui::RunChildWithCommandLine;

// Exercises the server half of the relay through its calls, mostly inside the test process, with a
// child process as host where the end of a process matters. Some tests let a HostedServer answer;
// others play the window by hand: open a name, register a message-only window, wait for the posted
// notification, take the message handle from its LMNOTIFY, answer, close the message, close the
// server. A sender that waits for its answer runs on another thread, because the thread that owns
// the window has to collect the notification. The closing tests look at the pipe itself, through
// the path built here, and at clients of another identity.
std::wstring PipePath(const std::wstring& mappedName) { return L"\\\\?\\pipe\\qsrelay\\" + mappedName; }

// What a server call gave: success (1, or a handle), or failure with the
// thread's last error as the call left it.
struct Outcome {
    bool succeeded;
    DWORD error;
    bool operator==(const Outcome& other) const
    {
        return succeeded == other.succeeded && (succeeded || error == other.error);
    }
};
void PrintTo(const Outcome& outcome, std::ostream* os)
{
    if (outcome.succeeded)
        *os << "success";
    else
        *os << "failure, last error " << outcome.error;
}
const Outcome kSucceeded = {true, ERROR_SUCCESS};
Outcome Failed(DWORD error) { return {false, error}; }

template <class Call>
Outcome Called(Call call)
{
    SetLastError(ERROR_SUCCESS);
    const bool succeeded = static_cast<bool>(call());
    return {succeeded, GetLastError()};
}

// Makes one full round trip and blocks until it ends, so something else must be answering on that
// name. A send that succeeds with a response of the wrong size still counts as not served.
bool Served(const std::wstring& name)
{
    const std::vector<uint8_t> frame = PatternFrame(LMCMD_NOP, LM_REQUEST_SIZE);
    std::vector<uint8_t> response;
    return SendFrame(name, frame, &response) == RTOU_OK &&
           response.size() == LM_RESPONSE_SIZE;
}

// A message-only window of the calling thread.
class MessageWindow {
public:
    // Messages posted to the window land in the queue of the thread that constructs this object,
    // so that same thread must wait for them. Creation is not checked here; hwnd() is null if it
    // failed.
    MessageWindow()
    {
        m_hwnd = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    }
    // Windows lets only the creating thread destroy a window, so the object must also end on the
    // thread that made it.
    ~MessageWindow()
    {
        if (m_hwnd)
            DestroyWindow(m_hwnd);
    }
    HWND hwnd() const { return m_hwnd; }

private:
    HWND m_hwnd = nullptr;
};

TEST(RelayServerOpen, ServesAnyNameThatMaps)
{
    const std::wstring stem = UniqueName(L"names");
    // Characters with a meaning in paths, command lines or format strings, a control character,
    // text outside ASCII, and endings that Windows path handling tends to strip.
    const std::wstring names[] = {
        stem + L" with spaces",    stem + L" \"quoted\"", stem + L"\\back\\slash/", stem + L" 100%",
        stem + L"\t\x01",          stem + L" 打印机",     stem + L" trailing ",     stem + L" trailing.",
    };
    // The server lives for one round only, so a name that fails is not affected by servers for the
    // names before it.
    for (const auto& name : names) {
        HostedServer server(name);
        ASSERT_TRUE(server.registered()) << testing::PrintToString(name);
        EXPECT_TRUE(Served(name)) << testing::PrintToString(name);
    }
}

// All three servers are open together. If trailing spaces or dots were trimmed on the way to a
// pipe name, the second or third open would collide with the first and fail to register.
TEST(RelayServerOpen, KeepsNamesThatDifferOnlyInTrailingSpacesApart)
{
    const std::wstring name = UniqueName(L"trail");
    HostedServer plain(name);
    HostedServer spaced(name + L" ");
    HostedServer dotted(name + L".");
    ASSERT_TRUE(plain.registered());
    ASSERT_TRUE(spaced.registered());
    ASSERT_TRUE(dotted.registered());
    EXPECT_TRUE(Served(name));
    EXPECT_TRUE(Served(name + L" "));
    // One request went to each of these two names. Counts of 2 and 0 would mean that both requests
    // had reached the same server.
    EXPECT_EQ(plain.ReceivedCount(), 1u);
    EXPECT_EQ(spaced.ReceivedCount(), 1u);
}

TEST(RelayServerOpen, RefusesNamesThatCannotBeServed)
{
    const std::wstring tooLong(201, L'x');
    const std::wstring escapes(41, L'\\');  // 41 escapes of 5 units
    const struct {
        const char* what;
        const wchar_t* name;
        DWORD error;
    } cases[] = {
        {"no name", nullptr, ERROR_INVALID_PARAMETER},
        {"empty", L"", ERROR_INVALID_NAME},
        {"201 units", tooLong.c_str(), ERROR_FILENAME_EXCED_RANGE},
        {"205 units once mapped", escapes.c_str(), ERROR_FILENAME_EXCED_RANGE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Called([&] { return RtouInitServerW(c.name); }), Failed(c.error)) << c.what;
}

TEST(RelayServerOpen, RefusesANameAlreadyServed)
{
    const std::wstring name = UniqueName(L"taken");
    HRTOUSERVER first = RtouInitServerW(name.c_str());
    ASSERT_NE(first, nullptr);
    std::wstring upper(name);
    for (auto& c : upper)
        c = static_cast<wchar_t>(towupper(c));
    EXPECT_EQ(Called([&] { return RtouInitServerW(name.c_str()); }), Failed(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(Called([&] { return RtouInitServerW(upper.c_str()); }), Failed(ERROR_ALREADY_EXISTS))
        << "pipe names ignore case";
    EXPECT_EQ(RtouCloseServer(first), 1);

    // Once closed, the name is free again.
    HRTOUSERVER again = RtouInitServerW(name.c_str());
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(RtouCloseServer(again), 1);
}

TEST(RelayServerCalls, RegistersOnlyAnExistingWindowOfAKnownServer)
{
    HRTOUSERVER server = RtouInitServerW(UniqueName(L"callback").c_str());
    ASSERT_NE(server, nullptr);
    MessageWindow window;
    ASSERT_NE(window.hwnd(), nullptr);
    HWND gone = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(gone, nullptr);
    DestroyWindow(gone);
    int unknown = 0;

    const struct {
        const char* what;
        HRTOUSERVER server;
        HWND hwnd;
        Outcome expected;
    } cases[] = {
        {"null server", nullptr, window.hwnd(), Failed(ERROR_INVALID_HANDLE)},
        {"unknown server", reinterpret_cast<HRTOUSERVER>(&unknown), window.hwnd(), Failed(ERROR_INVALID_HANDLE)},
        {"null window", server, nullptr, Failed(ERROR_INVALID_WINDOW_HANDLE)},
        {"destroyed window", server, gone, Failed(ERROR_INVALID_WINDOW_HANDLE)},
        {"desktop window of another process", server, GetDesktopWindow(), Failed(ERROR_ACCESS_DENIED)},
        {"existing window", server, window.hwnd(), kSucceeded},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Called([&] { return RtouSetWindowCallback(c.server, c.hwnd, WM_LM_REQUEST) == 1; }), c.expected)
            << c.what;
    EXPECT_EQ(RtouCloseServer(server), 1);
}

TEST(RelayServerCalls, RefuseUnknownHandles)
{
    int unknownServer = 0;
    HRTOUSERVER server = RtouInitServerW(UniqueName(L"unknown").c_str());
    ASSERT_NE(server, nullptr);
    const LMRESPONSE response = {};
    void* const unknownMessage = reinterpret_cast<void*>(12345);

    for (HRTOUSERVER unknown : {HRTOUSERVER(nullptr), reinterpret_cast<HRTOUSERVER>(&unknownServer)}) {
        EXPECT_EQ(Called([&] { return RtouResponseMessage(unknown, unknownMessage, &response, sizeof response); }),
                  Failed(ERROR_INVALID_HANDLE));
        EXPECT_EQ(Called([&] { return RtouCloseMessage(unknown, unknownMessage); }), Failed(ERROR_INVALID_HANDLE));
        EXPECT_EQ(Called([&] { return RtouCloseServer(unknown); }), Failed(ERROR_INVALID_HANDLE));
    }
    EXPECT_EQ(Called([&] { return RtouResponseMessage(server, unknownMessage, &response, sizeof response); }),
              Failed(ERROR_NOT_FOUND));
    EXPECT_EQ(Called([&] { return RtouCloseMessage(server, unknownMessage); }), Failed(ERROR_NOT_FOUND));
    EXPECT_EQ(RtouCloseServer(server), 1);
    EXPECT_EQ(Called([&] { return RtouCloseServer(server); }), Failed(ERROR_INVALID_HANDLE)) << "closed twice";
}

// Drives one message by hand on this thread, as the monitor's window does.
TEST(RelayServerCalls, AnswerOnceWithExactlyOneResponseRecord)
{
    const std::wstring name = UniqueName(L"manual");
    HRTOUSERVER server = RtouInitServerW(name.c_str());
    ASSERT_NE(server, nullptr);
    MessageWindow window;
    ASSERT_EQ(RtouSetWindowCallback(server, window.hwnd(), WM_LM_REQUEST), 1);

    const std::vector<uint8_t> frame = PatternFrame(LMCMD_NOP, 8);
    std::vector<uint8_t> answer;
    auto client = std::async(std::launch::async, [&] {
        return SendFrame(name, frame, &answer);
    });
    MSG msg = {};
    ASSERT_TRUE(WaitForPostedMessage(window.hwnd(), WM_LM_REQUEST, &msg, true)) << "no notification";
    ASSERT_EQ(msg.wParam, sizeof(LMNOTIFY));
    const auto* notify = reinterpret_cast<const LMNOTIFY*>(msg.lParam);
    void* hMessage = reinterpret_cast<void*>(notify->hMessage);

    LMRESPONSE response;
    std::memset(&response, 0, sizeof response);
    response.nResult = 1;
    response.u.status.nStatus = 42;
    EXPECT_EQ(Called([&] { return RtouResponseMessage(server, hMessage, &response, sizeof response - 1); }),
              Failed(ERROR_BAD_LENGTH))
        << "short record";
    EXPECT_EQ(Called([&] { return RtouResponseMessage(server, hMessage, nullptr, sizeof response); }),
              Failed(ERROR_INVALID_PARAMETER))
        << "no record";
    EXPECT_EQ(RtouResponseMessage(server, hMessage, &response, sizeof response), 1);
    response.nResult = 99;  // copied already: this change must not travel
    EXPECT_EQ(Called([&] { return RtouResponseMessage(server, hMessage, &response, sizeof response); }),
              Failed(ERROR_INVALID_STATE))
        << "answered twice";
    EXPECT_EQ(RtouCloseMessage(server, hMessage), 1);
    EXPECT_EQ(Called([&] { return RtouCloseMessage(server, hMessage); }), Failed(ERROR_NOT_FOUND)) << "closed twice";

    ASSERT_EQ(client.get(), RTOU_OK);
    ASSERT_EQ(answer.size(), LM_RESPONSE_SIZE);
    LMRESPONSE received;
    std::memcpy(&received, answer.data(), sizeof received);
    EXPECT_EQ(received.nResult, 1);
    EXPECT_EQ(received.u.status.nStatus, 42);
    EXPECT_EQ(RtouCloseServer(server), 1);
}

// Several messages open at once, as when requests queue behind a busy
// window: their handles are not neighbours of one another, and an answer or
// close that names a handle near an open one, but not one, fails and harms
// nothing. Each sender then gets its own answer.
TEST(RelayServerCalls, HandlesNearAnOpenOneAnswerNothing)
{
    const std::wstring name = UniqueName(L"guess");
    HRTOUSERVER server = RtouInitServerW(name.c_str());
    ASSERT_NE(server, nullptr);
    MessageWindow window;
    ASSERT_EQ(RtouSetWindowCallback(server, window.hwnd(), WM_LM_REQUEST), 1);

    constexpr int kSenders = 8;
    const std::vector<uint8_t> frame = PatternFrame(LMCMD_NOP, 8);
    // One slot per sender, so the threads write without a lock. Each slot is read only after its
    // sender's future has been collected.
    std::vector<uint8_t> answers[kSenders];
    std::vector<std::future<int>> senders;
    for (int i = 0; i < kSenders; ++i)
        senders.push_back(std::async(std::launch::async, [&, i] {
            return SendFrame(name, frame, &answers[i]);
        }));
    std::set<uintptr_t> open;
    // Nothing is answered inside this loop, so after the eighth notification all eight messages
    // are open together. A relay that held back the next request until the last was answered would
    // fail here.
    for (int i = 0; i < kSenders; ++i) {
        MSG msg = {};
        ASSERT_TRUE(WaitForPostedMessage(window.hwnd(), WM_LM_REQUEST, &msg, true)) << "notification " << i;
        open.insert(reinterpret_cast<const LMNOTIFY*>(msg.lParam)->hMessage);
    }
    ASSERT_EQ(open.size(), static_cast<size_t>(kSenders)) << "each message has a handle of its own";
    EXPECT_EQ(open.count(0), 0u);

    LMRESPONSE forged;
    std::memset(&forged, 0, sizeof forged);
    // A real answer carries 1, so a forged one that slipped through to a sender would show up as 0
    // in the check on nResult below.
    forged.nResult = 0;
    for (uintptr_t h : open) {
        for (uintptr_t d : {uintptr_t(1), uintptr_t(2), uintptr_t(3), uintptr_t(4), uintptr_t(8), uintptr_t(16)}) {
            // Addition and subtraction reach the neighbours on both sides, and the exclusive or
            // flips a single low bit or two. For h = 0x1004 and d = 4 the guesses are 0x1008,
            // 0x1000 and 0x1000. The arithmetic is unsigned, so a small handle wraps round without
            // undefined behaviour.
            for (uintptr_t guess : {h + d, h - d, h ^ d}) {
                // A guess that hits an open handle is recorded as a failure and not tried, because
                // the calls would then succeed and take the answer away from a waiting sender.
                if (open.count(guess))
                    ADD_FAILURE() << "an open handle lies " << d << " away from another";
                else {
                    EXPECT_EQ(RtouResponseMessage(server, reinterpret_cast<void*>(guess), &forged, sizeof forged), 0);
                    EXPECT_EQ(RtouCloseMessage(server, reinterpret_cast<void*>(guess)), 0);
                }
            }
        }
    }

    // The senders are answered in the order of their handles, each with a
    // status of its own.
    std::map<uintptr_t, int32_t> status;
    for (uintptr_t h : open) {
        LMRESPONSE response;
        std::memset(&response, 0, sizeof response);
        response.nResult = 1;
        // The map grows by one entry each round, so the statuses run from 100 for the lowest
        // handle to 107 for the highest.
        response.u.status.nStatus = 100 + static_cast<int32_t>(status.size());
        status[h] = response.u.status.nStatus;
        EXPECT_EQ(RtouResponseMessage(server, reinterpret_cast<void*>(h), &response, sizeof response), 1);
        // Also shows that no forged close above took effect: a message closed by a guess would
        // make both calls in this round return 0.
        EXPECT_EQ(RtouCloseMessage(server, reinterpret_cast<void*>(h)), 1);
    }
    std::set<int32_t> received;
    for (int i = 0; i < kSenders; ++i) {
        ASSERT_EQ(senders[i].get(), RTOU_OK) << "sender " << i;
        ASSERT_EQ(answers[i].size(), LM_RESPONSE_SIZE);
        LMRESPONSE r;
        std::memcpy(&r, answers[i].data(), sizeof r);
        EXPECT_EQ(r.nResult, 1) << "sender " << i;
        // Which handle belongs to which sender is not known here, so only the statuses are
        // collected, not matched to a sender.
        received.insert(r.u.status.nStatus);
    }
    // A status delivered twice would collapse into one entry and leave fewer than eight.
    EXPECT_EQ(received.size(), static_cast<size_t>(kSenders)) << "every sender got its own answer";
    EXPECT_EQ(RtouCloseServer(server), 1);
}

// Sends one request down the connection and waits for its notification,
// taken out of the queue or only looked at; the message's handle, or null.
void* NotifiedRequest(RawPipe& client, HWND window, bool take)
{
    MSG msg = {};
    if (!client.Connected() || !client.Write(PatternFrame(LMCMD_NOP, LM_REQUEST_SIZE)) ||
        !WaitForPostedMessage(window, WM_LM_REQUEST, &msg, take))
        return nullptr;
    return reinterpret_cast<void*>(reinterpret_cast<const LMNOTIFY*>(msg.lParam)->hMessage);
}

// The next request is notified, answered and closed on this thread.
void ExpectServesOn(HRTOUSERVER server, HWND window, const std::wstring& name)
{
    const std::vector<uint8_t> frame = PatternFrame(LMCMD_NOP, LM_REQUEST_SIZE);
    auto next = std::async(std::launch::async, [&] { return SendFrame(name, frame, nullptr); });
    MSG msg = {};
    ASSERT_TRUE(WaitForPostedMessage(window, WM_LM_REQUEST, &msg, true)) << "no notification after it";
    void* hMessage = reinterpret_cast<void*>(reinterpret_cast<const LMNOTIFY*>(msg.lParam)->hMessage);
    LMRESPONSE response;
    std::memset(&response, 0, sizeof response);
    EXPECT_EQ(RtouResponseMessage(server, hMessage, &response, sizeof response), 1);
    EXPECT_EQ(RtouCloseMessage(server, hMessage), 1);
    EXPECT_EQ(next.get(), RTOU_OK);
}

// An answer whose client has gone before the relay's I/O thread noticed:
// the write fails at once, and the call says that the answer was dropped.
TEST(RelayServerCalls, AnAnswerToAClientThatHasGoneIsReportedAsDropped)
{
    const std::wstring name = UniqueName(L"gone");
    const HMODULE relay = ModuleOf(reinterpret_cast<const void*>(&RtouInitServerW));
    const std::set<DWORD> before = ThreadsStartedIn(relay);
    HRTOUSERVER server = RtouInitServerW(name.c_str());
    ASSERT_NE(server, nullptr);
    const DWORD ioThread = NewThread(before, ThreadsStartedIn(relay));
    MessageWindow window;
    ASSERT_EQ(RtouSetWindowCallback(server, window.hwnd(), WM_LM_REQUEST), 1);

    RawPipe client(name);
    void* hMessage = NotifiedRequest(client, window.hwnd(), true);
    ASSERT_NE(hMessage, nullptr);
    {
        IoThreadPause pause(ioThread, [server] {
            RtouCloseMessage(server, nullptr);
            std::vector<uint8_t> heap(64);
        });
        ASSERT_TRUE(pause.Held()) << pause.Problem();
        client.Close();
        LMRESPONSE response;
        std::memset(&response, 0, sizeof response);
        response.nResult = 1;
        EXPECT_EQ(Called([&] { return RtouResponseMessage(server, hMessage, &response, sizeof response); }),
                  Failed(ERROR_PIPE_NOT_CONNECTED))
            << "an answer that could not be written was reported as sent";
    }
    EXPECT_EQ(RtouCloseMessage(server, hMessage), 1);
    ExpectServesOn(server, window.hwnd(), name);
    EXPECT_EQ(RtouCloseServer(server), 1);
}

// A request whose client goes before the window has taken its notification
// out of the queue is retired: the window's thread finds WM_NULL in its
// place, whether it looks at it or takes it, and once taken the message is
// gone (it cannot be closed any more). The relay serves on.
TEST(RelayServerCalls, ARequestWhoseClientWentBeforeTheWindowTookItIsRetired)
{
    const std::wstring name = UniqueName(L"retired");
    HRTOUSERVER server = RtouInitServerW(name.c_str());
    ASSERT_NE(server, nullptr);
    MessageWindow window;
    ASSERT_EQ(RtouSetWindowCallback(server, window.hwnd(), WM_LM_REQUEST), 1);

    RawPipe client(name);
    void* hMessage = NotifiedRequest(client, window.hwnd(), false);
    ASSERT_NE(hMessage, nullptr);
    client.Close();
    MSG msg = {};
    EXPECT_TRUE(qsui::WaitFor(
        [&] {
            return PeekMessageW(&msg, window.hwnd(), WM_LM_REQUEST, WM_LM_REQUEST, PM_NOREMOVE) &&
                   msg.message == WM_NULL;
        },
        qsui::kShortWaitMs))
        << "the notification looked at still reads as message " << msg.message;
    ASSERT_TRUE(PeekMessageW(&msg, window.hwnd(), WM_LM_REQUEST, WM_LM_REQUEST, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_NULL));
    EXPECT_EQ(msg.lParam, 0);
    EXPECT_FALSE(PeekMessageW(&msg, window.hwnd(), WM_LM_REQUEST, WM_LM_REQUEST, PM_NOREMOVE))
        << "another notification";
    EXPECT_EQ(RtouCloseMessage(server, hMessage), 0) << "the retired message is still open";
    ExpectServesOn(server, window.hwnd(), name);
    EXPECT_EQ(RtouCloseServer(server), 1);
}

TEST(RelayServerCalls, RequestsWaitForTheWindow)
{
    HostedServer::Options options;
    // The server opens its name but has no window yet, so clients can connect while there is
    // nowhere to deliver a request.
    options.registerWindow = false;
    HostedServer server(UniqueName(L"early"), options);
    ASSERT_TRUE(server.opened());
    const std::vector<uint8_t> frame = PatternFrame(LMCMD_NOP, LM_REQUEST_SIZE);
    auto client = std::async(std::launch::async, [&] {
        return SendFrame(server.name(), frame, nullptr, 20000);
    });
    // Give the request time to arrive before there is a window for it.
    EXPECT_EQ(client.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    // The timeout above shows that the client was neither answered nor turned away, and the zero
    // shows that nothing was delivered. Its 20-second limit leaves ample room beyond the 300 ms
    // wait.
    EXPECT_EQ(server.ReceivedCount(), 0u);
    // Registering is what releases the waiting request; the client sends nothing again.
    ASSERT_TRUE(server.Register());
    EXPECT_EQ(client.get(), RTOU_OK);
    EXPECT_EQ(server.ReceivedCount(), 1u);
}

TEST(RelayServerCalls, CloseTakesQueuedNotificationsBackOutOfTheWindowsQueue)
{
    const std::wstring name = UniqueName(L"purge");
    HRTOUSERVER server = RtouInitServerW(name.c_str());
    ASSERT_NE(server, nullptr);
    MessageWindow window;
    ASSERT_EQ(RtouSetWindowCallback(server, window.hwnd(), WM_LM_REQUEST), 1);
    const std::vector<uint8_t> frame = PatternFrame(LMCMD_NOP, LM_REQUEST_SIZE);
    auto client = std::async(std::launch::async, [&] {
        return SendFrame(name, frame, nullptr, 20000);
    });
    MSG msg;
    // Here the notification is only looked at and stays in the queue, because the close below has
    // to find it there.
    ASSERT_TRUE(WaitForPostedMessage(window.hwnd(), WM_LM_REQUEST, &msg, false)) << "no notification";
    // Carries the same message number as the relay's notifications, so a close that removed
    // everything with that number would take this one too.
    PostMessageW(window.hwnd(), WM_LM_REQUEST, 1, 2);  // not the relay's: it stays

    EXPECT_EQ(RtouCloseServer(server), 1);
    // The request was never answered, so closing the server has to end the client's wait with an
    // error and not leave it to run out its 20 seconds.
    EXPECT_EQ(client.get(), RTOU_E_DISCONNECTED);
    std::vector<LPARAM> left;
    while (PeekMessageW(&msg, window.hwnd(), WM_LM_REQUEST, WM_LM_REQUEST, PM_REMOVE))
        left.push_back(msg.lParam);
    // The 2 is the lParam of the foreign message. A second entry would be a leftover notification,
    // pointing at a record of a server that is already closed.
    EXPECT_EQ(left, std::vector<LPARAM>{2});
}

TEST(RelayServerCalls, TheRealRelayIgnoresTheRecordingSwitches)
{
    const qsui::TempFile log(L"qsrelay-real");
    // All three are set before the open, so they are in place for both calls under test.
    SetEnvironmentVariableW(L"QSRELAY_LOG", log.Path().c_str());
    SetEnvironmentVariableW(L"QSRELAY_INIT_NULL", L"1");
    SetEnvironmentVariableW(L"QSRELAY_CALLBACK_RESULT", L"2");
    HRTOUSERVER server = RtouInitServerW(UniqueName(L"real").c_str());
    MessageWindow window;
    // The -1 stands for never attempted and cannot be confused with a result of 0 or 1, or with
    // the 2 asked for above.
    const int registered = server ? RtouSetWindowCallback(server, window.hwnd(), WM_LM_REQUEST) : -1;
    if (server)
        RtouCloseServer(server);
    // A null value deletes the variable. The environment belongs to the whole process, so this
    // happens before the expectations, and the results wait in locals until then.
    SetEnvironmentVariableW(L"QSRELAY_LOG", nullptr);
    SetEnvironmentVariableW(L"QSRELAY_INIT_NULL", nullptr);
    SetEnvironmentVariableW(L"QSRELAY_CALLBACK_RESULT", nullptr);
    EXPECT_NE(server, nullptr);
    EXPECT_EQ(registered, 1);
    EXPECT_FALSE(log.Exists()) << "the real relay wrote a log";
}

TEST(RelayServerProcess, EndsWithoutClosingItsServerAndWithoutHanging)
{
    const std::wstring name = L"leave:" + UniqueName(L"leave");
    auto host = std::async(std::launch::async, [&] {
        return RunChildWithCommandLine(ProgramPath(L"relay_echo_host.exe"), name, 30000);
    });
    // A client stays connected while the host ends.
    HRTOUCLIENT idle = nullptr;
    // The child needs time to start and open its name, so failed opens are repeated. The 20
    // seconds end before the child's own 30-second limit.
    const ULONGLONG deadline = GetTickCount64() + 20000;
    while (RtouClientOpenW(name.c_str(), 1000, &idle) != RTOU_OK && GetTickCount64() < deadline)
        Sleep(20);
    // If this fails, leaving the test still waits for the child, because a future from std::async
    // blocks in its destructor until its task is done.
    ASSERT_NE(idle, nullptr) << "the host never served";
    LMREQUEST shutdown = {};
    shutdown.nCommand = LMCMD_SHUTDOWN;
    // Travels over a connection of its own, which leaves the idle one open while the host shuts
    // down.
    EXPECT_EQ(SendFrame(name, &shutdown, sizeof shutdown, nullptr), RTOU_OK);

    const ChildResult result = host.get();
    EXPECT_TRUE(result.finished) << "the host hung on its way out";
    EXPECT_EQ(result.exitCode, 0u);
    char response[LM_RESPONSE_SIZE];
    // The pipe's other end vanished with the process, so the idle client must learn of the
    // disconnect and not wait out its 30 seconds.
    EXPECT_EQ(RtouClientSend(idle, &shutdown, sizeof shutdown, response, sizeof response, nullptr, 30000),
              RTOU_E_DISCONNECTED);
    RtouClientClose(idle);
}

// ---------------------------------------------------------------------------
// Who may connect

TEST(RelayServerSecurity, PipeAdmitsOnlyTheUserAndTheSystem)
{
    const std::wstring name = UniqueName(L"acl");
    HostedServer server(name);
    ASSERT_TRUE(server.opened());
    // The check opens the pipe by its path, which works because this unique name appears in the
    // pipe name unchanged.
    EXPECT_TRUE(qsui::Succeeded(qsui::CheckAdmitsOnlyUserAndSystem(PipePath(name), GENERIC_READ | GENERIC_WRITE)));
}

// Connects from a thread that impersonates the anonymous token, writes one
// frame, and reports what the server side of a bare pipe sees.
struct AnonymousProbe {
    // While this is false the other field says nothing, because the probe stops before it creates
    // a pipe.
    bool impersonated = false;
    // Also true when the client never got in, or when its identity could not be read.
    bool serverSawOtherUser = false;
};

// First tries impersonation alone, then lets an anonymous client write to a pipe made without the
// relay. This separates what the platform can do from what the relay does. If the pipe, the event
// or the read fails, serverSawOtherUser stays false and the caller skips its test.
AnonymousProbe ProbeAnonymousClient()
{
    AnonymousProbe probe;
    // A short-lived thread carries the attempt, so the calling thread never changes identity.
    // Joining it at once makes the result readable on the next line.
    std::thread([&] {
        probe.impersonated = ImpersonateAnonymousToken(GetCurrentThread()) != FALSE;
        RevertToSelf();
    }).join();
    if (!probe.impersonated)
        return probe;

    const std::wstring path = PipePath(UniqueName(L"probe"));
    // Opened for overlapped use so that waiting for a client can time out; a blocking connect
    // would hang if the client were refused.
    const CHandle pipeServer(CreateNamedPipeW(path.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                                              PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE, 1, 4096, 4096, 0, nullptr));
    const CHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!pipeServer || !event)
        return probe;
    const HANDLE server = pipeServer.Get();
    std::thread client([&] {
        ImpersonateAnonymousToken(GetCurrentThread());
        const CHandle pipe(
            CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        RevertToSelf();
        if (!pipe)
            return;
        DWORD written = 0;
        WriteFile(pipe.Get(), "abcd", 4, &written, nullptr);
    });
    OVERLAPPED ov = {};
    ov.hEvent = event.Get();
    DWORD bytes = 0;
    // Three outcomes count as connected: at once, already connected because the client came in
    // between creation and this call, or pending and completed within 30 seconds.
    const bool connected = ConnectNamedPipe(server, &ov) || GetLastError() == ERROR_PIPE_CONNECTED ||
                           (GetLastError() == ERROR_IO_PENDING && WaitForSingleObject(ov.hEvent, 30000) == WAIT_OBJECT_0);
    // Room for the client's four bytes. They must be read before ImpersonateNamedPipeClient, which
    // fails while nothing has been read from the pipe.
    char buffer[4];
    if (!connected) {
        // The pending connect still refers to ov on this stack, so it is cancelled and then waited
        // for before the function may return.
        CancelIo(server);
        GetOverlappedResult(server, &ov, &bytes, TRUE);
        probe.serverSawOtherUser = true;  // refused at the door
    } else if (ResetEvent(ov.hEvent) && (ReadFile(server, buffer, sizeof buffer, nullptr, &ov) ||
                                         GetLastError() == ERROR_IO_PENDING) &&
               GetOverlappedResult(server, &ov, &bytes, TRUE) && ImpersonateNamedPipeClient(server)) {
        std::vector<BYTE> user = qsui::ProcessUserSid();
        std::vector<BYTE> client = qsui::ThreadUserSid();
        // The tests for empty lists come first, so EqualSid is never handed an empty SID. A client
        // whose user cannot be read counts as another user.
        probe.serverSawOtherUser = client.empty() || user.empty() || !EqualSid(client.data(), user.data());
        // Without this the calling thread would carry on under the client's identity.
        RevertToSelf();
    }
    // The client thread uses path by reference, so it has to end before the locals go.
    client.join();
    return probe;
}

TEST(RelayServerSecurity, RefusesAClientOfAnotherIdentity)
{
    // Runs only where this platform carries a client's identity across a pipe.
    const AnonymousProbe probe = ProbeAnonymousClient();
    if (!probe.impersonated)
        GTEST_SKIP() << "this platform cannot impersonate the anonymous token (ImpersonateAnonymousToken fails), "
                        "so no client of another identity can be made";
    if (!probe.serverSawOtherUser)
        GTEST_SKIP() << "this platform shows a pipe server its own identity for every client, so the "
                        "identity check cannot be provoked";

    HostedServer server(UniqueName(L"identity"));
    ASSERT_TRUE(server.registered());
    int result = -1;
    // Only this thread takes on the other identity. An ASSERT inside the lambda leaves the lambda
    // and not the test, so the checks after the join run in any case.
    std::thread client([&] {
        ASSERT_TRUE(ImpersonateAnonymousToken(GetCurrentThread()));
        HRTOUCLIENT handle = nullptr;
        result = RtouClientOpenW(server.name().c_str(), 5000, &handle);
        // Comes before the early return below, so the thread drops the identity whether or not the
        // open succeeded.
        RevertToSelf();
        if (result != RTOU_OK)
            return;  // refused at the door: the descriptor is enforced here
        const std::vector<uint8_t> frame = PatternFrame(LMCMD_NOP, LM_REQUEST_SIZE);
        char response[LM_RESPONSE_SIZE];
        // Overwrites the successful open, so the final check accepts a refusal at either stage:
        // when connecting, or when the first frame is sent.
        result = RtouClientSend(handle, frame.data(), static_cast<DWORD>(frame.size()), response, sizeof response,
                                nullptr, 5000);
        RtouClientClose(handle);
    });
    client.join();
    EXPECT_NE(result, RTOU_OK);
    // Has to be read before the ordinary request below, which would raise the count to 1.
    EXPECT_EQ(server.ReceivedCount(), 0u);
    // Turning the stranger away must not stop the server from answering its own user.
    EXPECT_TRUE(Served(server.name()));
}

}  // namespace
