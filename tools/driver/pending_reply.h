// A request sent on a thread of its own, for requests that wait on the
// operator: the test acts on the dialog meanwhile and collects the reply.
#pragma once

#include <windows.h>

#include <functional>
#include <future>
#include <string>
#include <thread>

#include "tools/driver/relay_sender.h"

namespace qsui {

class PendingReply {
public:
    // Sends request to serverName on a new thread with timeoutMs for the
    // response. onAbandon runs if the object is destroyed before the reply
    // came: it must make the send end soon (the owner of the monitor ends
    // it), so that the thread can be joined.
    PendingReply(std::wstring serverName, const LMREQUEST& request, DWORD timeoutMs,
                 std::function<void()> onAbandon);
    ~PendingReply();
    PendingReply(PendingReply&&) noexcept = default;
    PendingReply& operator=(PendingReply&&) = delete;
    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;

    // The reply came (or the send failed) already.
    bool IsDone() const;

    // Waits up to timeoutMs; true when the reply (or the send's failure) is
    // in *reply. Can be called once with success.
    bool Wait(DWORD timeoutMs, Reply* reply);

private:
    std::future<Reply> m_reply;
    std::thread m_thread;
    std::function<void()> m_onAbandon;
};

}  // namespace qsui
