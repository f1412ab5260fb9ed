// A relay server hosted in the test process, as the monitor hosts it: a
// thread of its own opens the server, registers a hidden message-only window
// and pumps its messages; every server call is made on that thread.
//
// Requests are answered by a responder (by default an echo: the response is
// the first 1036 bytes of the request's buffer), except two commands:
// kHoldCommand waits until ReleaseHeld(), kIgnoreCommand is never answered
// nor closed, and kCloseUnansweredCommand is closed without an answer.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "protocol/lmframe.h"
#include "relay/qsrelay.h"
#include "tools/driver/paths.h"
#include "tools/driver/raw_pipe.h"
#include "tools/driver/relay_sender.h"

namespace relaytest {

constexpr int32_t kHoldCommand = 900;
constexpr int32_t kIgnoreCommand = 901;
constexpr int32_t kCloseUnansweredCommand = 902;

// One notification as the window saw it.
struct Received {
    WPARAM wParam = 0;
    bool onServerThread = false;
    uintptr_t frameLength = 0;  // the notification's third field
    std::vector<uint8_t> buffer;  // LM_FRAME_BUFFER bytes of the request
    int32_t Command() const;
};

using Responder = std::function<void(const uint8_t* request, LMRESPONSE& response)>;

// The default responder: the response echoes the start of the request.
void EchoResponder(const uint8_t* request, LMRESPONSE& response);

class HostedServer {
public:
    struct Options {
        bool registerWindow = true;  // false: register later with Register()
        bool keepRequests = true;    // false: count requests and keep nothing
        Responder responder = EchoResponder;
    };

    explicit HostedServer(std::wstring name) : HostedServer(std::move(name), Options()) {}
    HostedServer(std::wstring name, Options options);
    ~HostedServer();
    HostedServer(const HostedServer&) = delete;
    HostedServer& operator=(const HostedServer&) = delete;

    const std::wstring& name() const { return m_name; }
    HRTOUSERVER handle() const { return m_server; }
    HWND window() const { return m_hwnd; }
    bool opened() const { return m_server != nullptr; }
    bool registered() const { return m_registered; }

    // Registers the window now (when the options deferred it).
    bool Register();
    // Answers and closes every held message, on the server's thread.
    void ReleaseHeld();
    // Waits until at least count requests have arrived; false on time-out.
    bool WaitReceived(size_t count, DWORD timeoutMs = 10000);
    size_t ReceivedCount();
    std::vector<Received> Requests();
    // Results of RtouResponseMessage, and the command read from each
    // request as it was answered, in order.
    std::vector<int> ResponseResults();
    std::vector<int32_t> AnsweredCommands();

private:
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void Run(std::promise<void>* ready);
    void OnNotify(WPARAM wParam, LPARAM lParam);
    void Answer(void* hMessage, const uint8_t* request);

    std::wstring m_name;
    Options m_options;
    std::thread m_thread;
    DWORD m_threadId = 0;
    HRTOUSERVER m_server = nullptr;
    HWND m_hwnd = nullptr;
    bool m_registered = false;
    std::vector<const LMNOTIFY*> m_held;  // server thread only

    std::mutex m_mutex;
    std::condition_variable m_changed;
    size_t m_count = 0;
    std::vector<Received> m_requests;
    std::vector<int> m_responseResults;
    std::vector<int32_t> m_answeredCommands;
};

// Clients: one exchange through a fresh sender connection (open, send,
// close), and the pipe spoken to directly.
using qsui::RawPipe;
using qsui::SendFrame;

// A request frame of length bytes: the command code, then a pattern that
// never has a zero byte.
std::vector<uint8_t> PatternFrame(int32_t command, size_t length);

// A server name no other test uses.
inline std::wstring UniqueName(const wchar_t* stem)
{
    return qsui::UniqueName(std::wstring(L"relaytest-") + stem);
}

}  // namespace relaytest
