#include "relay/relayserver.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "relay/pipename.h"
#include "relay/recorder.h"

namespace relay {

namespace {

// Listening instances kept ready, so that a client rarely finds the pipe
// busy, and the most instances (listening and connected) at once.
constexpr size_t kSpareListeners = 2;
constexpr size_t kMaxInstances = 256;
// How long closing the server waits for cancelled I/O to come back.
constexpr DWORD kDrainMs = 5000;

constexpr ULONG_PTR kWakeKey = 0;
// How soon the I/O thread tries again to make a listening instance that it
// could not make (no memory, no handle) or that could not listen.
constexpr DWORD kListenerRetryMs = 100;
// How often an instance listens again at once when a client came and went
// before it listened; past that it is dropped and a new one tried soon.
constexpr int kListenTries = 4;

// A call of the window's thread that fails: the reason is left as the
// thread's last error, which the exported functions report.
bool Refused(DWORD error)
{
    SetLastError(error);
    return false;
}

// A server that could not be opened: freed first, so that what its cleanup
// does cannot change the reason left as the thread's last error (a check
// that failed without a code of the system's gives ERROR_GEN_FAILURE).
std::unique_ptr<CRelayServer> NotOpened(std::unique_ptr<CRelayServer> server, DWORD error)
{
    server.reset();
    SetLastError(error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE);
    return nullptr;
}

}  // namespace

// One instance of the pipe: listening, then serving one client.
struct CPipeInstance {
    enum class State { Idle, Listening, Connected, Dead };

    CPipeInstance(CHandle h, CHandle written, HANDLE serverPort)
        : pipe(std::move(h)), writeDone(std::move(written)), port(serverPort)
    {
    }

    CHandle pipe;
    CHandle writeDone;         // set as each write ends
    HANDLE port;               // the server's completion port
    OVERLAPPED readOv = {};   // the connect, then every read
    OVERLAPPED writeOv = {};
    State state = State::Idle;
    bool readPending = false;
    // An answer is written by the thread that gives it, without a
    // completion through the port: a write that ends at once is dealt with
    // there; one that does not (the client has not read its answers) is in
    // flight, and the thread pool's wait on writeDone hands its end to the
    // I/O thread.
    bool writeInFlight = false;
    CWait writeWait;  // that wait, while the write is in flight
    bool identityChecked = false;
    bool spoke = false;          // the client has sent a frame
    uint64_t lastHeard = 0;      // the server's turn at which it connected or last sent one
    bool abandon = false;        // drop this client at the next turn
    bool queued = false;         // in m_work
    uintptr_t awaiting = 0;    // the message posted for it and not yet answered
    bool holding = false;      // a further frame waits in readBuffer
    DWORD heldLength = 0;
    uint32_t readHop = CHopLog::kNone;  // the hop record of the frame in readBuffer
    uint8_t readBuffer[LM_FRAME_MAX + 1];
    uint8_t writeBuffer[LM_RESPONSE_SIZE];
};

// ---------------------------------------------------------------------------
// Opening and closing

std::unique_ptr<CRelayServer> CRelayServer::Open(const wchar_t* name)
{
    const std::wstring mapped = MapServerName(name);
    if (mapped.empty())
        return NotOpened(nullptr, UnservableNameError(name));
    std::unique_ptr<CRelayServer> server(new CRelayServer);
    server->m_start.Open();
    server->m_start.Stamp(StartMark::Opening);
    server->m_pipePath = PipePathOf(name);
    if (!server->m_user.Load() || !server->m_security.Build(server->m_user.Sid()))
        return NotOpened(std::move(server), GetLastError());

    // The first pipe instance refuses a name that is served already; the
    // guard object says the same where that flag is not enforced.
    HANDLE guard = CreateMutexW(server->m_security.Attributes(), FALSE, ServerGuardNameOf(mapped).c_str());
    const DWORD guardError = GetLastError();
    if (!guard)
        return NotOpened(std::move(server), guardError);
    server->m_guard.Reset(guard);
    if (guardError == ERROR_ALREADY_EXISTS)
        return NotOpened(std::move(server), ERROR_ALREADY_EXISTS);

    server->m_port.Reset(CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1));
    if (!server->m_port.IsValid())
        return NotOpened(std::move(server), GetLastError());
    // Room for every instance, and for the work of each, is made now: the
    // I/O thread and the answers then hand work on without allocating.
    server->m_instances.reserve(kMaxInstances);
    server->m_work.reserve(kMaxInstances);
    std::unique_ptr<Instance> first = server->NewInstance(true);
    if (!first)
        return NotOpened(std::move(server), GetLastError());
    server->m_instances.push_back(std::move(first));
    server->m_hops.Open();
    {
        CLockGuard guard(server->m_lock);
        server->m_messages.Reserve(guard);
    }

    // The I/O thread keeps the DLL loaded until it has ended.
    HMODULE loaded = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&IoThreadEntry),
                       &loaded);
    CModule module(loaded);
    server->m_module = module.Get();
    server->m_thread.Reset(CreateThread(nullptr, 0, &IoThreadEntry, server.get(), 0, nullptr));
    if (!server->m_thread.IsValid()) {
        const DWORD error = GetLastError();
        module.Close();
        return NotOpened(std::move(server), error);
    }
    // The thread holds the reference from here on, and frees it as it ends
    // (IoThreadEntry).
    static_cast<void>(module.Detach());
    server->m_start.Stamp(StartMark::Made);
    return server;
}

CRelayServer::~CRelayServer()
{
    // Nothing the window's thread takes out from here on comes to this
    // server.
    m_taken.Unwatch();
    if (m_thread.IsValid()) {
        {
            CLockGuard guard(m_lock);
            m_stopping = true;
        }
        Wake();
        WaitForSingleObject(m_thread.Get(), INFINITE);
    }
    // Whatever is still in flight keeps its buffers: an instance whose I/O
    // never came back is let go rather than freed under the platform's feet.
    // A write's wait goes first (waiting for a callback that runs), so that
    // nothing posts to the port once it is closed.
    for (auto& instance : m_instances) {
        instance->writeWait.Close();
        if (instance->readPending || instance->writeInFlight) {
            instance->pipe.Close();
            instance.release();
        }
    }
    m_instances.clear();
    m_messages.CloseAll(m_hwnd, m_msg);
    m_hops.Save();
    m_start.Save();
}

std::unique_ptr<CRelayServer::Instance> CRelayServer::NewInstance(bool first)
{
    // Each failure leaves its own reason as the last error.
    CHandle pipe(CreatePipeInstance(first));
    if (!pipe)
        return nullptr;
    CHandle writeDone(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!writeDone)
        return nullptr;
    std::unique_ptr<Instance> instance(new (std::nothrow) Instance(std::move(pipe), std::move(writeDone), m_port.Get()));
    if (!instance)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return instance;
}

HANDLE CRelayServer::CreatePipeInstance(bool first)
{
    return CreateNamedPipeW(m_pipePath.c_str(),
                            PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0),
                            PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                            PIPE_UNLIMITED_INSTANCES, LM_RESPONSE_SIZE, LM_FRAME_MAX, 0,
                            m_security.Attributes());
}

// ---------------------------------------------------------------------------
// The calls of the window's thread

bool CRelayServer::SetWindow(HWND hwnd, UINT msg)
{
    DWORD process = 0;
    const DWORD thread = hwnd && IsWindow(hwnd) ? GetWindowThreadProcessId(hwnd, &process) : 0;
    if (!thread)
        return Refused(ERROR_INVALID_WINDOW_HANDLE);
    if (process != GetCurrentProcessId())
        return Refused(ERROR_ACCESS_DENIED);
    // Without the hook nothing is known of what the window has taken up, so
    // nothing is retired: every request is then served as it comes.
    if (m_taken.Thread() != thread)
        m_taken.WatchThread(thread, &CRelayServer::OnTaken, this);
    CLockGuard guard(m_lock);
    m_hwnd = hwnd;
    m_msg = msg;
    m_watched = m_taken.IsWatching();
    m_start.Stamp(StartMark::WindowSet);
    while (const uintptr_t id = m_messages.TakeUnposted(guard)) {
        CMessage* message = m_messages.Find(id, guard);
        if (!message || Post(*message, guard))
            continue;
        if (message->instance)
            Abandon(message->instance, guard);
        m_messages.Recycle(m_messages.Take(*message, guard), guard);
    }
    return true;
}

HWND CRelayServer::Window() const
{
    CLockGuard guard(m_lock);
    return m_hwnd;
}

void CRelayServer::OnTaken(void* server, MSG& msg, bool removed)
{
    static_cast<CRelayServer*>(server)->OnTaken(msg, removed);
}

void CRelayServer::OnTaken(MSG& msg, bool removed)
{
    CLockGuard guard(m_lock);
    if (m_msg == 0 || msg.message != m_msg || msg.hwnd != m_hwnd)
        return;
    CMessage* message = m_messages.FindByNotification(msg.lParam, guard);
    if (!message)
        return;
    if (message->retired) {
        // Its client has gone: the window gets nothing to serve, and the
        // record goes once the notification is out of the queue.
        msg.message = WM_NULL;
        msg.wParam = 0;
        msg.lParam = 0;
        if (removed)
            m_messages.Recycle(m_messages.Take(*message, guard), guard);
        return;
    }
    if (removed)
        message->taken = true;
}

bool CRelayServer::Respond(uintptr_t id, const void* response, UINT size)
{
    if (!response)
        return Refused(ERROR_INVALID_PARAMETER);
    if (!IsResponseFrame(size))
        return Refused(ERROR_BAD_LENGTH);
    CLockGuard guard(m_lock);
    CMessage* found = m_messages.Find(id, guard);
    if (!found)
        return Refused(ERROR_NOT_FOUND);
    if (found->answered)
        return Refused(ERROR_INVALID_STATE);
    CMessage& message = *found;
    const uint32_t hop = message.hop;
    m_hops.Stamp(hop, Hop::Answered);
    message.answered = true;
    Instance* instance = message.instance;
    message.instance = nullptr;
    if (!instance || instance->awaiting != id || instance->state != Instance::State::Connected)
        return Refused(ERROR_PIPE_NOT_CONNECTED);
    std::memcpy(instance->writeBuffer, response, LM_RESPONSE_SIZE);
    if (!Write(instance, guard))
        return Refused(ERROR_PIPE_NOT_CONNECTED);  // the write failed: the client is gone, or let go
    m_hops.Stamp(hop, Hop::Written);
    m_start.Stamp(StartMark::FirstWritten);
    return true;
}

bool CRelayServer::CloseMessage(uintptr_t id)
{
    CLockGuard guard(m_lock);
    CMessage* found = m_messages.Find(id, guard);
    if (!found)
        return Refused(ERROR_NOT_FOUND);
    std::unique_ptr<CMessage> message = m_messages.Take(*found, guard);
    m_messages.ForgetUnposted(id, guard);
    if (!message->answered && message->instance && message->instance->awaiting == id)
        Abandon(message->instance, guard);
    m_messages.Recycle(std::move(message), guard);
    return true;
}

bool CRelayServer::CommandOf(uintptr_t id, int32_t* command) const
{
    CLockGuard guard(m_lock);
    const CMessage* message = m_messages.Find(id, guard);
    if (!message)
        return false;
    std::memcpy(command, message->request, sizeof *command);
    return true;
}

// ---------------------------------------------------------------------------
// Shared by both threads, under the lock

bool CRelayServer::Post(CMessage& message, const CLockGuard&)
{
    // Recorded before the post, so that the line comes before anything the
    // window does with the notification.
    [[maybe_unused]] int32_t command = 0;
    std::memcpy(&command, message.request, sizeof command);
    QSRELAY_RECORD("post msg=%llx cmd=%d at=%llx", static_cast<unsigned long long>(message.id), command,
                   static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&message.notify)));
    if (PostMessageW(m_hwnd, m_msg, sizeof(LMNOTIFY), reinterpret_cast<LPARAM>(&message.notify)))
        return true;
    QSRELAY_RECORD("post failed msg=%llx", static_cast<unsigned long long>(message.id));
    return false;
}

void CRelayServer::Abandon(Instance* instance, const CLockGuard& guard)
{
    instance->abandon = true;
    QueueWork(instance, guard);
}

void CRelayServer::QueueWork(Instance* instance, const CLockGuard&)
{
    if (!instance->queued) {
        instance->queued = true;
        m_work.push_back(instance);  // never beyond the room made at opening
    }
    Wake();
}

void CRelayServer::Wake()
{
    if (m_port.IsValid())
        PostQueuedCompletionStatus(m_port.Get(), 0, kWakeKey, nullptr);
}

// ---------------------------------------------------------------------------
// The I/O thread

DWORD WINAPI CRelayServer::IoThreadEntry(void* param)
{
    RecordingIoThreadStarts();
    auto* server = static_cast<CRelayServer*>(param);
    HMODULE module = server->m_module;
    server->RunIoLoop();
    // The server may be gone from here on.
    if (module)
        FreeLibraryAndExitThread(module, 0);
    return 0;
}

void CRelayServer::RunIoLoop()
{
    try {
        IoLoop();
    } catch (...) {
        // Nothing of a turn is left to throw (a frame that finds no memory
        // drops its client, see IoLoop); should something all the same, the
        // server stops serving, and closing it still works.
    }
}

void CRelayServer::IoLoop()
{
    {
        CLockGuard guard(m_lock);
        ForEachInstance([this, &guard](Instance* instance) {
            if (instance->state == Instance::State::Idle)
                Listen(instance, guard);
        }, guard);
        EnsureListeners(guard);
    }
    ULONGLONG drainEnd = 0;
    for (;;) {
        DWORD timeout = INFINITE;
        {
            CLockGuard guard(m_lock);
            if (m_stopping) {
                if (!drainEnd) {
                    drainEnd = GetTickCount64() + kDrainMs;
                    ForEachInstance([this, &guard](Instance* instance) { Kill(instance, guard); }, guard);
                }
                if (m_instances.empty())
                    return;
                const ULONGLONG now = GetTickCount64();
                if (now >= drainEnd)
                    return;
                timeout = static_cast<DWORD>(drainEnd - now);
            } else if (m_shortOfListeners) {
                timeout = kListenerRetryMs;
            }
        }
        DWORD bytes = 0;
        ULONG_PTR key = 0;
        OVERLAPPED* ov = nullptr;
        const BOOL ok = GetQueuedCompletionStatus(m_port.Get(), &bytes, &key, &ov, timeout);
        const DWORD error = ok ? ERROR_SUCCESS : GetLastError();
        if (!ov) {
            if (!ok && error != WAIT_TIMEOUT)
                return;  // the port itself failed
            CLockGuard guard(m_lock);
            DoQueuedWork(guard);
            EnsureListeners(guard);
            continue;
        }
        Instance* reread = nullptr;
        {
            CLockGuard guard(m_lock);
            // Reads (and connects) complete through the port, and so do the
            // ends of writes that could not end at once (OnWriteSignalled).
            auto* instance = reinterpret_cast<Instance*>(key);
            try {
                if (ov == &instance->writeOv)
                    OnWriteEnded(instance, guard);
                else
                    reread = OnReadDone(instance, bytes, error, guard);
            } catch (const std::bad_alloc&) {
                // No memory for what the completion needed: its client is
                // dropped, and the others are served on.
                Kill(instance, guard);
            }
            if (m_failed || (m_stopping && m_instances.empty()))
                return;
            EnsureListeners(guard);
        }
        if (reread)
            IssueReadUnlocked(reread);
    }
}

bool CRelayServer::Listen(Instance* instance, const CLockGuard& guard)
{
    if (!CreateIoCompletionPort(instance->pipe.Get(), m_port.Get(), reinterpret_cast<ULONG_PTR>(instance), 0)) {
        Kill(instance, guard);
        return false;
    }
    instance->state = Instance::State::Listening;
    ++m_listening;
    for (int tries = 0; tries < kListenTries; ++tries) {
        instance->readOv = OVERLAPPED{};
        if (ConnectNamedPipe(instance->pipe.Get(), &instance->readOv)) {
            instance->readPending = true;  // its completion is queued all the same
            return true;
        }
        const DWORD error = GetLastError();
        if (error == ERROR_IO_PENDING) {
            instance->readPending = true;
            return true;
        }
        if (error == ERROR_PIPE_CONNECTED) {
            OnConnected(instance, guard);
            return true;
        }
        // A client connected and closed again before the instance listened:
        // the instance is let go of it and listens again.
        if (error != ERROR_NO_DATA || !DisconnectNamedPipe(instance->pipe.Get()))
            break;
    }
    Kill(instance, guard);
    return false;
}

void CRelayServer::OnConnected(Instance* instance, const CLockGuard& guard)
{
    --m_listening;
    instance->state = Instance::State::Connected;
    instance->lastHeard = ++m_turns;
    IssueRead(instance, guard);
}

void CRelayServer::IssueRead(Instance* instance, const CLockGuard& guard)
{
    instance->readOv = OVERLAPPED{};
    // A read that finishes at once, or finds a longer frame, still queues
    // its completion.
    if (!ReadFile(instance->pipe.Get(), instance->readBuffer, sizeof instance->readBuffer, nullptr,
                  &instance->readOv)) {
        const DWORD error = GetLastError();
        if (error != ERROR_IO_PENDING && error != ERROR_MORE_DATA) {
            Kill(instance, guard);
            return;
        }
    }
    instance->readPending = true;
}

CRelayServer::Instance* CRelayServer::OnReadDone(Instance* instance, DWORD bytes, DWORD error, const CLockGuard& guard)
{
    instance->readPending = false;
    switch (instance->state) {
    case Instance::State::Dead:
        Reap(instance, guard);
        return nullptr;
    case Instance::State::Listening:
        if (error == ERROR_SUCCESS || error == ERROR_PIPE_CONNECTED)
            OnConnected(instance, guard);
        else
            Kill(instance, guard);
        return nullptr;
    default:
        break;
    }
    // A failed read is the client gone; a frame too short or too long (more
    // data) is refused by disconnecting without an answer.
    if (error != ERROR_SUCCESS || CheckRequestFrame(bytes) != FrameStatus::Ok) {
        Kill(instance, guard);
        return nullptr;
    }
    m_start.Stamp(StartMark::FirstRead);
    instance->spoke = true;
    instance->lastHeard = ++m_turns;
    if (!instance->identityChecked) {
        switch (CheckPipeClient(instance->pipe.Get(), m_user.Sid())) {
        case ClientIdentity::Admitted:
            instance->identityChecked = true;
            break;
        case ClientIdentity::Refused:
            Kill(instance, guard);
            return nullptr;
        case ClientIdentity::RevertFailed:
            // This thread may still carry the client's identity: it must
            // not serve anyone any more.
            m_failed = true;
            Kill(instance, guard);
            return nullptr;
        }
    }
    instance->readHop = m_hops.Begin();
    if (instance->awaiting) {
        instance->holding = true;
        instance->heldLength = bytes;
        return nullptr;
    }
    // The next read is issued once the lock is let go (see IoLoop): the
    // window's thread, woken by the post, answers meanwhile.
    if (Deliver(instance, bytes, guard)) {
        instance->readPending = true;
        return instance;
    }
    return nullptr;
}

bool CRelayServer::Write(Instance* instance, const CLockGuard& guard)
{
    instance->writeOv = OVERLAPPED{};
    // An event with its lowest bit set keeps the write's completion out of
    // the port: nobody has to wake for it. The event is set all the same.
    instance->writeOv.hEvent =
        reinterpret_cast<HANDLE>(reinterpret_cast<ULONG_PTR>(instance->writeDone.Get()) | 1);
    DWORD written = 0;
    if (WriteFile(instance->pipe.Get(), instance->writeBuffer, LM_RESPONSE_SIZE, &written, &instance->writeOv))
        return OnWritten(instance, written, ERROR_SUCCESS, guard);
    if (GetLastError() != ERROR_IO_PENDING) {
        // The client has gone (or is going): the answer is dropped with it.
        Kill(instance, guard);
        return false;
    }
    instance->writeInFlight = true;
    if (WatchWrite(instance, guard))
        return true;
    // Nothing would see the write end: it is taken back, and the client,
    // who would wait for it, is dropped.
    CancelIoEx(instance->pipe.Get(), &instance->writeOv);
    DWORD bytes = 0;
    GetOverlappedResult(instance->pipe.Get(), &instance->writeOv, &bytes, TRUE);
    instance->writeInFlight = false;
    Kill(instance, guard);
    return false;
}

bool CRelayServer::WatchWrite(Instance* instance, const CLockGuard&)
{
    HANDLE wait = nullptr;
    if (!RegisterWaitForSingleObject(&wait, instance->writeDone.Get(), &OnWriteSignalled, instance, INFINITE,
                                     WT_EXECUTEINWAITTHREAD | WT_EXECUTEONLYONCE))
        return false;
    instance->writeWait.Reset(wait);
    return true;
}

// The thread pool's wait thread, once, as a watched write has ended. The
// instance stays until the I/O thread has taken the packet (writeInFlight
// keeps it), and nothing here touches it after the post.
VOID CALLBACK CRelayServer::OnWriteSignalled(PVOID param, BOOLEAN)
{
    auto* instance = static_cast<Instance*>(param);
    PostQueuedCompletionStatus(instance->port, 0, reinterpret_cast<ULONG_PTR>(instance), &instance->writeOv);
}

void CRelayServer::OnWriteEnded(Instance* instance, const CLockGuard& guard)
{
    // The wait has made its one callback, which posted this packet as its
    // last act: letting the wait go waits at most for that callback to
    // return.
    instance->writeWait.Close();
    instance->writeInFlight = false;
    if (instance->state == Instance::State::Dead) {
        Reap(instance, guard);
        return;
    }
    DWORD bytes = 0;
    if (GetOverlappedResult(instance->pipe.Get(), &instance->writeOv, &bytes, FALSE))
        OnWritten(instance, bytes, ERROR_SUCCESS, guard);
    else
        OnWritten(instance, 0, GetLastError(), guard);
}

bool CRelayServer::OnWritten(Instance* instance, DWORD bytes, DWORD error, const CLockGuard& guard)
{
    if (error != ERROR_SUCCESS || bytes != LM_RESPONSE_SIZE) {
        Kill(instance, guard);
        return false;
    }
    instance->awaiting = 0;
    // A client that sent its next frame before this answer went has it
    // delivered by the I/O thread, which then reads on.
    if (instance->holding)
        QueueWork(instance, guard);
    // With every instance taken and none listening, this client may now
    // make room for another.
    else if (m_listening == 0 && m_instances.size() >= kMaxInstances)
        Wake();
    return true;
}

void CRelayServer::IssueReadUnlocked(Instance* instance)
{
    // The instance stays while readPending is set; nothing but this thread
    // touches its read buffer and OVERLAPPED.
    instance->readOv = OVERLAPPED{};
    const BOOL issued =
        ReadFile(instance->pipe.Get(), instance->readBuffer, sizeof instance->readBuffer, nullptr, &instance->readOv);
    const DWORD error = issued ? ERROR_SUCCESS : GetLastError();
    CLockGuard guard(m_lock);
    if (!issued && error != ERROR_IO_PENDING && error != ERROR_MORE_DATA) {
        instance->readPending = false;
        if (instance->state == Instance::State::Dead)
            Reap(instance, guard);
        else
            Kill(instance, guard);
        return;
    }
    // Dropped meanwhile by another thread, whose cancel came too early.
    if (instance->state == Instance::State::Dead)
        CancelIoEx(instance->pipe.Get(), &instance->readOv);
}

bool CRelayServer::Deliver(Instance* instance, DWORD length, const CLockGuard& guard)
{
    // No delivery (no handle, or no memory): the client is dropped
    // unanswered, and serving goes on.
    std::unique_ptr<CMessage> message;
    const auto refuse = [&] {
        if (message)
            m_messages.Recycle(std::move(message), guard);
        Kill(instance, guard);
        return false;
    };
    // What the message needs is had before it counts as delivered: its
    // record, its room among the open messages and, before a window is
    // known, its place among those waiting for one.
    try {
        message = m_messages.New(guard);
    } catch (const std::bad_alloc&) {
        return refuse();
    }
    DecodeRequestFrame(instance->readBuffer, length, message->request);
    if (!m_messages.DrawHandle(*message, guard))
        return refuse();
    if (!m_hwnd) {
        try {
            m_messages.KeepUnposted(message->id, guard);
        } catch (const std::bad_alloc&) {
            return refuse();
        }
    }
    message->instance = instance;
    message->hop = instance->readHop;
    message->notify.hMessage = message->id;
    message->notify.pRequest = reinterpret_cast<uintptr_t>(message->request);
    message->notify.reserved = length;  // the frame's length; the monitor does not read it

    CMessage& open = m_messages.Open(std::move(message), guard);
    instance->awaiting = open.id;
    if (!m_hwnd)
        return true;
    if (Post(open, guard)) {
        m_hops.Stamp(open.hop, Hop::Posted);
        return true;
    }
    // The window is gone (or its queue is full): nobody will answer.
    m_messages.Recycle(m_messages.Take(open, guard), guard);
    Kill(instance, guard);
    return false;
}

void CRelayServer::Retire(CMessage& message, const CLockGuard& guard)
{
    if (m_messages.ForgetUnposted(message.id, guard)) {
        // Never posted: nothing refers to the record.
        QSRELAY_RECORD("retired msg=%llx", static_cast<unsigned long long>(message.id));
        m_messages.Recycle(m_messages.Take(message, guard), guard);
        return;
    }
    // Its notification waits in the window's queue; the hook empties it as
    // the window's thread takes it out (OnTaken).
    if (!m_watched)
        return;
    QSRELAY_RECORD("retired msg=%llx", static_cast<unsigned long long>(message.id));
    message.retired = true;
}

void CRelayServer::DoQueuedWork(const CLockGuard& guard)
{
    while (!m_work.empty()) {
        Instance* instance = m_work.back();
        m_work.pop_back();
        instance->queued = false;
        if (instance->state != Instance::State::Connected)
            continue;
        if (instance->abandon) {
            Kill(instance, guard);
            continue;
        }
        if (instance->holding && !instance->awaiting) {
            instance->holding = false;
            if (Deliver(instance, instance->heldLength, guard))
                IssueRead(instance, guard);
        }
    }
}

void CRelayServer::EnsureListeners(const CLockGuard& guard)
{
    m_shortOfListeners = false;
    while (!m_stopping && m_listening < kSpareListeners) {
        if (m_instances.size() >= kMaxInstances) {
            // The last listener is taken: room is made, at once or as the
            // dropped client's read comes back (the next turn then lands
            // here again).
            const size_t count = m_instances.size();
            if (m_listening > 0 || !MakeRoom(guard) || m_instances.size() == count)
                return;
            continue;
        }
        std::unique_ptr<Instance> instance = NewInstance(false);
        if (!instance) {
            m_shortOfListeners = true;
            return;
        }
        m_instances.push_back(std::move(instance));  // within the room made at opening
        if (!Listen(m_instances.back().get(), guard)) {
            m_shortOfListeners = true;
            return;
        }
    }
}

bool CRelayServer::MakeRoom(const CLockGuard& guard)
{
    // The connection idle longest, preferring one that never sent a frame;
    // never one whose request the window has, or whose frame or answer is
    // on its way. None while a dropped one is still going.
    Instance* idlest = nullptr;
    for (const auto& p : m_instances) {
        Instance* instance = p.get();
        if (instance->state == Instance::State::Dead)
            return false;  // its room comes as its I/O comes back
        if (instance->state != Instance::State::Connected || instance->awaiting || instance->holding ||
            instance->writeInFlight || instance->abandon)
            continue;
        if (!idlest || (idlest->spoke && !instance->spoke) ||
            (idlest->spoke == instance->spoke && instance->lastHeard < idlest->lastHeard))
            idlest = instance;
    }
    if (!idlest)
        return false;
    QSRELAY_RECORD("dropped idle client spoke=%d", idlest->spoke ? 1 : 0);
    Kill(idlest, guard);
    return true;
}

void CRelayServer::Kill(Instance* instance, const CLockGuard& guard)
{
    if (instance->state == Instance::State::Dead)
        return;
    if (instance->state == Instance::State::Listening)
        --m_listening;
    instance->state = Instance::State::Dead;
    if (instance->awaiting) {
        CMessage* message = m_messages.Find(instance->awaiting, guard);
        if (message && message->instance == instance) {
            message->instance = nullptr;
            // One the window has taken up stays valid until it is closed;
            // one it has not is served to no one.
            if (!message->taken && !message->answered)
                Retire(*message, guard);
        }
        instance->awaiting = 0;
    }
    if (instance->readPending || instance->writeInFlight)
        CancelIoEx(instance->pipe.Get(), nullptr);
    Reap(instance, guard);
}

// Calls act for every instance; act may drop the one it is given (and no
// other).
template <class Act>
void CRelayServer::ForEachInstance(Act act, const CLockGuard&)
{
    for (size_t i = 0; i < m_instances.size();) {
        Instance* instance = m_instances[i].get();
        act(instance);
        if (i < m_instances.size() && m_instances[i].get() == instance)
            ++i;
    }
}

void CRelayServer::Reap(Instance* instance, const CLockGuard&)
{
    if (instance->state != Instance::State::Dead || instance->readPending || instance->writeInFlight)
        return;
    if (instance->queued)
        m_work.erase(std::remove(m_work.begin(), m_work.end(), instance), m_work.end());
    auto it = std::find_if(m_instances.begin(), m_instances.end(),
                           [instance](const std::unique_ptr<Instance>& p) { return p.get() == instance; });
    if (it != m_instances.end())
        m_instances.erase(it);
}

}  // namespace relay
