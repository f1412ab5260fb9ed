/*
 * Runs a relay server inside the test process, on a thread that owns the server, a message-only
 * window and its message loop. The constructor returns once that thread has tried to open and
 * register everything. Requests arrive as window messages, are recorded under a mutex, and are
 * then answered, held, ignored or closed according to their command. Calls from the test that must
 * act on the server are sent to the window, so they run on the server's thread and block until
 * done. The recorded counts and lists are read under the mutex instead.
 */
#include "hosted_server.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace relaytest {

namespace {

// These are delivered with SendMessageW, so the sender continues only after WndProc has handled
// them.
constexpr UINT kRegisterMsg = WM_APP + 1;
constexpr UINT kReleaseMsg = WM_APP + 2;
constexpr UINT kShutdownMsg = WM_APP + 3;
const wchar_t kClassName[] = L"QsRelayTestHost";

// The window class belongs to the whole process, while tests create many hosts, so only the first
// call registers it.
void RegisterHostClass(WNDPROC proc)
{
    static std::once_flag once;
    std::call_once(once, [proc] {
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kClassName;
        RegisterClassExW(&wc);
    });
}

}  // namespace

// Gives 0 when the buffer is too short to contain a command. The bytes are copied, since the
// buffer promises no int32_t alignment.
int32_t Received::Command() const
{
    int32_t command = 0;
    if (buffer.size() >= sizeof command)
        std::memcpy(&command, buffer.data(), sizeof command);
    return command;
}

void EchoResponder(const uint8_t* request, LMRESPONSE& response)
{
    std::memcpy(&response, request, sizeof response);
}

// Waiting for Run's signal lets the test read the handles and flags right after construction. A
// failed opening shows in opened(), registered() and window(), not as an exception.
HostedServer::HostedServer(std::wstring name, Options options)
    : m_name(std::move(name)), m_options(std::move(options))
{
    std::promise<void> ready;
    std::future<void> started = ready.get_future();
    m_thread = std::thread([this, &ready] { Run(&ready); });
    started.wait();
}

// The server is closed on its own thread by kShutdownMsg, which also ends the message loop that
// join waits for. Without a window Run ends by itself.
HostedServer::~HostedServer()
{
    if (m_hwnd)
        SendMessageW(m_hwnd, kShutdownMsg, 0, 0);
    m_thread.join();
}

void HostedServer::Run(std::promise<void>* ready)
{
    m_threadId = GetCurrentThreadId();
    RegisterHostClass(&WndProc);
    m_server = RtouInitServerW(m_name.c_str());
    m_hwnd = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                             this);
    // When registration is deferred, the server is open but has no window to notify until
    // Register() is called.
    if (m_server && m_hwnd && m_options.registerWindow)
        m_registered = RtouSetWindowCallback(m_server, m_hwnd, WM_LM_REQUEST) == 1;
    const bool pump = m_hwnd != nullptr;
    ready->set_value();
    if (!pump) {
        // Without a window kShutdownMsg cannot be delivered, so the server has to be closed here.
        if (m_server)
            RtouCloseServer(m_server);
        return;
    }
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
}

LRESULT CALLBACK HostedServer::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Stores the object passed to CreateWindowExW in the window. A message that comes earlier
    // finds no object and gets default handling. WM_NCCREATE itself goes on to DefWindowProcW,
    // whose result lets the creation continue.
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<HostedServer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_LM_REQUEST:
        self->OnNotify(wParam, lParam);
        return 0;
    case kRegisterMsg:
        self->m_registered = RtouSetWindowCallback(self->m_server, hwnd, WM_LM_REQUEST) == 1;
        return self->m_registered;
    case kReleaseMsg: {
        std::vector<const LMNOTIFY*> held;
        // The list is emptied before answering, so no message is answered twice and a later hold
        // goes into a fresh list.
        held.swap(self->m_held);
        for (const LMNOTIFY* notify : held)
            self->Answer(reinterpret_cast<void*>(notify->hMessage),
                         reinterpret_cast<const uint8_t*>(notify->pRequest));
        return 0;
    }
    case kShutdownMsg:
        if (self->m_server)
            RtouCloseServer(self->m_server);
        self->m_server = nullptr;
        DestroyWindow(hwnd);
        self->m_hwnd = nullptr;
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

void HostedServer::OnNotify(WPARAM wParam, LPARAM lParam)
{
    const auto* notify = reinterpret_cast<const LMNOTIFY*>(lParam);
    const auto* request = reinterpret_cast<const uint8_t*>(notify->pRequest);
    Received received;
    received.wParam = wParam;
    received.onServerThread = GetCurrentThreadId() == m_threadId;
    received.frameLength = notify->reserved;
    // Copies the full buffer whatever the frame length is, so a test can also look at the bytes
    // behind the frame.
    if (m_options.keepRequests)
        received.buffer.assign(request, request + LM_FRAME_BUFFER);
    {
        // The request is counted before it is answered, so WaitReceived can return while the
        // answer is still outstanding. Held and ignored requests count too. The lock is dropped
        // before the responder and the relay are called.
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_count;
        if (m_options.keepRequests)
            m_requests.push_back(std::move(received));
    }
    m_changed.notify_all();

    int32_t command = 0;
    std::memcpy(&command, request, sizeof command);
    void* hMessage = reinterpret_cast<void*>(notify->hMessage);
    switch (command) {
    case kHoldCommand:
        // Only the pointer is kept, so this relies on the notification and its request staying
        // readable until the message is closed.
        m_held.push_back(notify);
        break;
    case kIgnoreCommand:
        break;
    case kCloseUnansweredCommand:
        RtouCloseMessage(m_server, hMessage);
        break;
    default:
        Answer(hMessage, request);
        break;
    }
}

void HostedServer::Answer(void* hMessage, const uint8_t* request)
{
    // Read again at answering time: for a held message this records what its buffer contains after
    // the hold, not what it had on arrival.
    int32_t command = 0;
    std::memcpy(&command, request, sizeof command);
    LMRESPONSE response;
    // Fields that the responder does not set go out as zero.
    std::memset(&response, 0, sizeof response);
    m_options.responder(request, response);
    const int result = RtouResponseMessage(m_server, hMessage, &response, sizeof response);
    RtouCloseMessage(m_server, hMessage);
    if (!m_options.keepRequests)
        return;
    // One lock covers both lists, so equal indexes belong to the same answer. The entry is made
    // after the response was handed over, so a client may have its answer before the entry shows.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_responseResults.push_back(result);
    m_answeredCommands.push_back(command);
}

bool HostedServer::Register()
{
    // WndProc returns the registration flag as the message result, so 1 means registered.
    return m_hwnd && SendMessageW(m_hwnd, kRegisterMsg, 0, 0) == 1;
}

void HostedServer::ReleaseHeld()
{
    if (m_hwnd)
        SendMessageW(m_hwnd, kReleaseMsg, 0, 0);
}

bool HostedServer::WaitReceived(size_t count, DWORD timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The count runs from the server's start and is tested before waiting, so requests that
    // arrived earlier satisfy it at once.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_count >= count; });
}

size_t HostedServer::ReceivedCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_count;
}

std::vector<Received> HostedServer::Requests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

std::vector<int> HostedServer::ResponseResults()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_responseResults;
}

std::vector<int32_t> HostedServer::AnsweredCommands()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_answeredCommands;
}

std::vector<uint8_t> PatternFrame(int32_t command, size_t length)
{
    std::vector<uint8_t> frame(length);
    // Values run from 1 to 251 and repeat: frame[250] is 251 and frame[251] is 1. As 251 does not
    // divide 256, bytes 256 apart differ (frame[256] is 6), which makes shifted blocks visible.
    for (size_t i = 0; i < length; ++i)
        frame[i] = static_cast<uint8_t>(1 + i % 251);
    // The command overwrites the start of the pattern. A frame shorter than four bytes gets only
    // the command's low bytes: 900 in two bytes is 0x84 0x03.
    std::memcpy(frame.data(), &command, std::min(length, sizeof command));
    return frame;
}

}  // namespace relaytest
