#include "tools/driver/pending_reply.h"

#include <chrono>

namespace qsui {

PendingReply::PendingReply(std::wstring serverName, const LMREQUEST& request, DWORD timeoutMs,
                           std::function<void()> onAbandon)
    : m_onAbandon(std::move(onAbandon))
{
    // The task stores whatever happens in the future, exceptions included,
    // so nothing escapes the thread.
    std::packaged_task<Reply()> task([serverName, request, timeoutMs]() {
        return SendRequest(serverName, request, timeoutMs);
    });
    m_reply = task.get_future();
    m_thread = std::thread(std::move(task));
}

PendingReply::~PendingReply()
{
    if (!m_thread.joinable())
        return;
    if (m_reply.valid() && m_reply.wait_for(std::chrono::seconds(0)) != std::future_status::ready &&
        m_onAbandon)
        m_onAbandon();
    m_thread.join();
}

bool PendingReply::IsDone() const
{
    return m_reply.valid() && m_reply.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

bool PendingReply::Wait(DWORD timeoutMs, Reply* reply)
{
    if (!m_reply.valid())
        return false;
    if (m_reply.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready)
        return false;
    Reply r;
    try {
        r = m_reply.get();
    } catch (...) {
        r.status = RTOU_E_IO;
    }
    if (reply)
        *reply = r;
    return true;
}

}  // namespace qsui
