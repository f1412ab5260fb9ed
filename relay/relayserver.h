// The server side of the relay: one named pipe, served by an I/O thread of
// its own, whose requests reach a window as posted notifications.
//
// Every connected client may have one request in the window's hands at a
// time; a second frame it sends meanwhile is held until the first has been
// answered, so each client is answered in its own order. Requests from
// different clients are posted as they arrive and wait in the window's
// message queue, which the window serves one at a time.
//
// Threads: the calls of the public interface are made from one thread (the
// window's); the I/O thread does all pipe I/O. Both meet under one lock.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/handle.h"
#include "base/lock.h"
#include "protocol/lmframe.h"
#include "relay/pipesecurity.h"

namespace relay {

class CRelayServer {
public:
    // Opens the server named name. Null when the name cannot be served, is
    // already served in this session, or the pipe cannot be made.
    static std::unique_ptr<CRelayServer> Open(const wchar_t* name);

    // Stops the I/O thread, disconnects every client, frees every message
    // that was not closed and takes their notifications that still wait in
    // the window's queue back out of it (when called on the window's thread).
    ~CRelayServer();
    CRelayServer(const CRelayServer&) = delete;
    CRelayServer& operator=(const CRelayServer&) = delete;

    // Registers the window that receives the notifications, as message msg.
    // False for a window that does not exist or belongs to another process.
    // Requests that arrived before are posted now.
    bool SetWindow(HWND hwnd, UINT msg);
    HWND Window() const;

    // Queues the response (exactly LM_RESPONSE_SIZE bytes, copied here) for
    // the client of the message. False for an unknown message, one already
    // answered, a wrong size, or a client that has gone (the answer is
    // dropped).
    bool Respond(uintptr_t message, const void* response, UINT size);

    // Frees the message. A client whose request is closed without an answer
    // is disconnected, since no answer will come. False for an unknown one.
    bool CloseMessage(uintptr_t message);

    // The command code of a message's request.
    bool CommandOf(uintptr_t message, int32_t* command) const;

private:
    struct Message;
    struct Instance;

    CRelayServer() = default;

    HANDLE CreatePipeInstance(bool first);
    static DWORD WINAPI IoThreadEntry(void* param);
    void RunIoLoop();
    void IoLoop();

    // I/O thread, under the lock.
    bool Listen(Instance* instance);
    void OnConnected(Instance* instance);
    void IssueRead(Instance* instance);
    void OnReadDone(Instance* instance, DWORD bytes, DWORD error);
    void OnWriteDone(Instance* instance, DWORD bytes, DWORD error);
    bool Deliver(Instance* instance, DWORD length);
    void DoQueuedWork();
    void EnsureListeners();
    void Kill(Instance* instance);
    void Reap(Instance* instance);
    std::vector<Instance*> Snapshot() const;

    // Either thread, under the lock.
    bool Post(Message& message);
    void Abandon(Instance* instance);
    void Wake();
    void PurgeQueuedNotifications();

    std::wstring m_pipePath;
    CProcessUser m_user;
    CPipeSecurity m_security;
    CHandle m_guard;
    CHandle m_port;
    CHandle m_thread;
    HMODULE m_module = nullptr;  // the reference the I/O thread holds

    mutable CLock m_lock;
    std::vector<std::unique_ptr<Instance>> m_instances;
    // The open messages by handle: random values (see Deliver), so that a
    // handle cannot be told from another, and only these can be answered
    // or closed.
    std::unordered_map<uintptr_t, std::unique_ptr<Message>> m_messages;
    std::deque<uintptr_t> m_unposted;  // arrived before a window was known
    std::vector<Instance*> m_work;     // answers to send, clients to drop
    HWND m_hwnd = nullptr;
    UINT m_msg = 0;
    size_t m_listening = 0;
    bool m_stopping = false;
    bool m_failed = false;  // the I/O thread had to stop serving
};

}  // namespace relay
