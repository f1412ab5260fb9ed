// The relay server's open messages: each request from its arrival until
// RtouCloseMessage, found by its handle, with the records of closed
// messages kept for the next ones and the messages that arrived before a
// window was known.
//
// A handle is drawn from the system's random number generator: any program
// can post the window's message with a handle of its choice, so a handle
// must not be one that can be guessed from another, and only the open
// messages' handles can be answered or closed. A record is cleared as its
// message closes, kept or freed: a notification of it that is posted again
// (a stale copy, or a forged one) then names no message and leads to no
// request. A few messages are open at a time.
//
// The table belongs to one server and is used with that server's lock held:
// each call takes the lock's guard as its proof.
//
//   std::unique_ptr<CMessage> message = table.New(guard);   // may throw
//   if (!table.DrawHandle(*message, guard)) ...
//   CMessage& open = table.Open(std::move(message), guard); // cannot fail
//   ...
//   if (CMessage* found = table.Find(id, guard))
//       table.Recycle(table.Take(*found, guard), guard);
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "base/lock.h"
#include "protocol/lmproto.h"
#include "relay/hoplog.h"

namespace relay {

// The server's pipe instance whose client waits for a message's answer.
struct CPipeInstance;

// One request between its arrival and RtouCloseMessage.
struct CMessage {
    uintptr_t id = 0;
    CPipeInstance* instance = nullptr;  // the client waiting for the answer, while it does
    bool answered = false;
    bool taken = false;    // the window's thread has taken its notification out of its queue
    bool retired = false;  // its client went before that: the notification serves nothing
    uint32_t hop = CHopLog::kNone;  // its record in the hop log
    LMNOTIFY notify = {};
    alignas(8) uint8_t request[LM_FRAME_BUFFER];

    // Forgets the message.
    void Clear();
};

class CMessageTable {
public:
    // Room for the few records and open messages a burst of clients needs,
    // made as the server opens. Throws std::bad_alloc.
    void Reserve(const CLockGuard& guard);

    // A cleared record for a new request, with room made for it among the
    // open messages, so that opening it cannot fail. Throws std::bad_alloc.
    std::unique_ptr<CMessage> New(const CLockGuard& guard);
    // Gives the message its handle: random, not 0, and no open message's.
    // False when the system's generator fails.
    bool DrawHandle(CMessage& message, const CLockGuard& guard) const;
    // Makes the message one of the open ones, in the room New made.
    CMessage& Open(std::unique_ptr<CMessage> message, const CLockGuard& guard);

    // The open message of this handle, or of the notification at this
    // address; null when none.
    CMessage* Find(uintptr_t id, const CLockGuard& guard) const;
    CMessage* FindByNotification(LPARAM notification, const CLockGuard& guard) const;
    bool Empty(const CLockGuard& guard) const;

    // Takes the message out of the open ones.
    std::unique_ptr<CMessage> Take(CMessage& message, const CLockGuard& guard);
    // Clears a record that is no message's any more; a few are kept for the
    // next requests, so that serving one allocates nothing.
    void Recycle(std::unique_ptr<CMessage> message, const CLockGuard& guard);

    // Messages that arrived before a window was known, in their order: one
    // is kept for posting (throws std::bad_alloc), the first is taken (0
    // when none), or one is forgotten (false when it was not kept: it has
    // been posted).
    void KeepUnposted(uintptr_t id, const CLockGuard& guard);
    uintptr_t TakeUnposted(const CLockGuard& guard);
    bool ForgetUnposted(uintptr_t id, const CLockGuard& guard);

    // Frees every message, with the I/O thread stopped. On the window's own
    // thread while the window exists, their notifications that still wait
    // in its queue are taken out of it first (others of the same message
    // number stay, in their order); elsewhere none can be. Not under the
    // lock: the window's thread's hook (relay/takenhook.h) takes it as the
    // notifications come out.
    void CloseAll(HWND hwnd, UINT msg);

private:
    std::vector<std::unique_ptr<CMessage>> m_open;
    std::vector<std::unique_ptr<CMessage>> m_spare;  // records of closed messages, for the next ones
    std::deque<uintptr_t> m_unposted;                // arrived before a window was known
};

}  // namespace relay
