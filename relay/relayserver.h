// The server side of the relay: one named pipe, served by an I/O thread of
// its own, whose requests reach a window as posted notifications.
//
// Every connected client may have one request in the window's hands at a
// time; a second frame it sends meanwhile is held until the first has been
// answered, so each client is answered in its own order. Requests from
// different clients are posted as they arrive and wait in the window's
// message queue, which the window serves one at a time.
//
// What clients do cannot take the pipe away: while the server is open an
// instance listens, or one is being made. A client that came and went
// before its instance listened leaves it to listen again; a listener that
// cannot be made is tried again soon. When every instance is taken and
// none listens, the connection idle longest is dropped to make room: one
// that never sent a frame before one that did, and never one whose request
// is in the window's hands.
//
// A request whose client has gone before the window took it up is retired:
// its notification, still in the window's queue, reaches the window as
// WM_NULL, and its record is freed as the window's thread takes it out. A
// hook on the window's thread (relay/takenhook.h) tells which notifications
// the window has taken up; one taken up stays as it is until it is closed.
//
// Threads: the calls of the public interface are made from one thread (the
// window's); the I/O thread listens and reads, woken by the completion port.
// The answer is written by the thread that gives it, and its completion is
// kept out of the port, so that no other thread wakes for it. Only a write
// that cannot end at once (a client that does not read its answers) is
// watched: a wait of the system's thread pool hands its end, whenever that
// comes, to the I/O thread through the port; until then nothing wakes for
// it. Both threads meet under one lock.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/handle.h"
#include "base/lock.h"
#include "protocol/lmframe.h"
#include "relay/hoplog.h"
#include "relay/messagetable.h"
#include "relay/pipesecurity.h"
#include "relay/startlog.h"
#include "relay/takenhook.h"

namespace relay {

class CRelayServer {
public:
    // Opens the server named name. Null when the name cannot be served, is
    // already served in this session, or the pipe cannot be made; the
    // thread's last error then says which (see RtouInitServerW).
    static std::unique_ptr<CRelayServer> Open(const wchar_t* name);

    // Stops the I/O thread, disconnects every client, frees every message
    // that was not closed and takes their notifications that still wait in
    // the window's queue back out of it (when called on the window's thread).
    ~CRelayServer();
    CRelayServer(const CRelayServer&) = delete;
    CRelayServer& operator=(const CRelayServer&) = delete;

    // Registers the window that receives the notifications, as message msg,
    // and watches what the window's thread takes out of its queue. False for
    // a window that does not exist or belongs to another process. Each false
    // here and below leaves its reason as the thread's last error, as the
    // exported function documents it. Requests that arrived before are
    // posted now.
    bool SetWindow(HWND hwnd, UINT msg);
    HWND Window() const;

    // Writes the response (exactly LM_RESPONSE_SIZE bytes, copied here) to
    // the client of the message, from the calling thread. False for an
    // unknown message, one already answered, a wrong size, or a client that
    // has gone (the answer is dropped).
    bool Respond(uintptr_t message, const void* response, UINT size);

    // Frees the message. A client whose request is closed without an answer
    // is disconnected, since no answer will come. False for an unknown one.
    bool CloseMessage(uintptr_t message);

    // The command code of a message's request.
    bool CommandOf(uintptr_t message, int32_t* command) const;

private:
    using Instance = CPipeInstance;

    CRelayServer() = default;

    HANDLE CreatePipeInstance(bool first);
    std::unique_ptr<Instance> NewInstance(bool first);
    static DWORD WINAPI IoThreadEntry(void* param);
    void RunIoLoop();
    void IoLoop();

    // I/O thread, under the lock: each takes the guard that holds it.
    bool Listen(Instance* instance, const CLockGuard& guard);
    void OnConnected(Instance* instance, const CLockGuard& guard);
    void IssueRead(Instance* instance, const CLockGuard& guard);
    Instance* OnReadDone(Instance* instance, DWORD bytes, DWORD error, const CLockGuard& guard);  // the one to read again, if any
    void IssueReadUnlocked(Instance* instance);
    void OnWriteEnded(Instance* instance, const CLockGuard& guard);
    bool Deliver(Instance* instance, DWORD length, const CLockGuard& guard);
    void DoQueuedWork(const CLockGuard& guard);
    void EnsureListeners(const CLockGuard& guard);
    bool MakeRoom(const CLockGuard& guard);
    void Kill(Instance* instance, const CLockGuard& guard);
    void Reap(Instance* instance, const CLockGuard& guard);
    template <class Act>
    void ForEachInstance(Act act, const CLockGuard& guard);

    // Either thread, under the lock.
    bool Write(Instance* instance, const CLockGuard& guard);  // false when the answer is dropped
    bool OnWritten(Instance* instance, DWORD bytes, DWORD error, const CLockGuard& guard);
    bool WatchWrite(Instance* instance, const CLockGuard& guard);
    static VOID CALLBACK OnWriteSignalled(PVOID param, BOOLEAN timedOut);
    void Retire(CMessage& message, const CLockGuard& guard);
    bool Post(CMessage& message, const CLockGuard& guard);
    void Abandon(Instance* instance, const CLockGuard& guard);
    void QueueWork(Instance* instance, const CLockGuard& guard);
    void Wake();

    // The window's thread, as it takes a message out of its queue.
    static void OnTaken(void* server, MSG& msg, bool removed);
    void OnTaken(MSG& msg, bool removed);

    std::wstring m_pipePath;
    CProcessUser m_user;
    CPipeSecurity m_security;
    CHandle m_guard;
    CHandle m_port;
    CHandle m_thread;
    HMODULE m_module = nullptr;  // the reference the I/O thread holds, and frees as it ends

    mutable CLock m_lock;
    std::vector<std::unique_ptr<Instance>> m_instances;
    CMessageTable m_messages;
    // Clients to drop, held frames to deliver; each instance at most once,
    // in room made for every instance as the server opens, so that handing
    // work on never fails.
    std::vector<Instance*> m_work;
    HWND m_hwnd = nullptr;
    UINT m_msg = 0;
    size_t m_listening = 0;
    uint64_t m_turns = 0;  // counts connections and frames, to tell which client was heard from last
    bool m_stopping = false;
    bool m_shortOfListeners = false;  // a listener could not be made: tried again soon
    bool m_watched = false;  // m_taken watches the window's thread: requests of clients gone can be retired
    bool m_failed = false;  // the I/O thread had to stop serving
    CHopLog m_hops;
    CStartLog m_start;
    CTakenHook m_taken;  // on the window's thread: its notifications as it takes them up
};

}  // namespace relay
