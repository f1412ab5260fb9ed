#include "relay/messagetable.h"

#include <ntsecapi.h>

#include <algorithm>
#include <cstring>

namespace relay {

namespace {

// Records kept for reuse, and open messages with room made at once.
constexpr size_t kSpareMessages = 8;

}  // namespace

void CMessage::Clear()
{
    id = 0;
    instance = nullptr;
    answered = false;
    taken = false;
    retired = false;
    hop = CHopLog::kNone;
    notify = LMNOTIFY{};
    std::memset(request, 0, sizeof request);
}

void CMessageTable::Reserve(const CLockGuard&)
{
    m_open.reserve(kSpareMessages);
    m_spare.reserve(kSpareMessages);
}

std::unique_ptr<CMessage> CMessageTable::New(const CLockGuard&)
{
    if (m_open.size() == m_open.capacity())
        m_open.reserve(std::max(kSpareMessages, 2 * m_open.size()));
    if (m_spare.empty())
        return std::make_unique<CMessage>();
    std::unique_ptr<CMessage> message = std::move(m_spare.back());
    m_spare.pop_back();
    return message;  // cleared as it was recycled
}

bool CMessageTable::DrawHandle(CMessage& message, const CLockGuard& guard) const
{
    do {
        if (!RtlGenRandom(&message.id, sizeof message.id))
            return false;
    } while (message.id == 0 || Find(message.id, guard));
    return true;
}

CMessage& CMessageTable::Open(std::unique_ptr<CMessage> message, const CLockGuard&)
{
    CMessage& open = *message;
    m_open.push_back(std::move(message));  // within the room New made
    return open;
}

CMessage* CMessageTable::Find(uintptr_t id, const CLockGuard&) const
{
    const auto it = std::find_if(m_open.begin(), m_open.end(),
                                 [id](const std::unique_ptr<CMessage>& m) { return m->id == id; });
    return it == m_open.end() ? nullptr : it->get();
}

CMessage* CMessageTable::FindByNotification(LPARAM notification, const CLockGuard&) const
{
    const auto it = std::find_if(m_open.begin(), m_open.end(), [notification](const std::unique_ptr<CMessage>& m) {
        return notification == reinterpret_cast<LPARAM>(&m->notify);
    });
    return it == m_open.end() ? nullptr : it->get();
}

bool CMessageTable::Empty(const CLockGuard&) const
{
    return m_open.empty();
}

std::unique_ptr<CMessage> CMessageTable::Take(CMessage& message, const CLockGuard&)
{
    const auto it = std::find_if(m_open.begin(), m_open.end(),
                                 [&message](const std::unique_ptr<CMessage>& m) { return m.get() == &message; });
    std::unique_ptr<CMessage> taken = std::move(*it);
    *it = std::move(m_open.back());
    m_open.pop_back();
    return taken;
}

void CMessageTable::Recycle(std::unique_ptr<CMessage> message, const CLockGuard&)
{
    // The record carries nothing of its message any more, kept or freed;
    // more than a burst of clients needs are freed.
    message->Clear();
    if (m_spare.size() < kSpareMessages)
        m_spare.push_back(std::move(message));
}

void CMessageTable::KeepUnposted(uintptr_t id, const CLockGuard&)
{
    m_unposted.push_back(id);
}

uintptr_t CMessageTable::TakeUnposted(const CLockGuard&)
{
    if (m_unposted.empty())
        return 0;
    const uintptr_t id = m_unposted.front();
    m_unposted.pop_front();
    return id;
}

bool CMessageTable::ForgetUnposted(uintptr_t id, const CLockGuard&)
{
    const auto it = std::find(m_unposted.begin(), m_unposted.end(), id);
    if (it == m_unposted.end())
        return false;
    m_unposted.erase(it);
    return true;
}

void CMessageTable::CloseAll(HWND hwnd, UINT msg)
{
    // Only the window's own thread can take messages out of its queue.
    if (hwnd && msg != 0 && !m_open.empty() && IsWindow(hwnd) &&
        GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId()) {
        std::vector<MSG> others;
        MSG queued;
        while (PeekMessageW(&queued, hwnd, msg, msg, PM_REMOVE | PM_QS_POSTMESSAGE)) {
            const bool ours = std::any_of(m_open.begin(), m_open.end(), [&queued](const std::unique_ptr<CMessage>& m) {
                return queued.lParam == reinterpret_cast<LPARAM>(&m->notify);
            });
            if (!ours)
                others.push_back(queued);
        }
        for (const MSG& other : others)
            PostMessageW(other.hwnd, other.message, other.wParam, other.lParam);
    }
    m_open.clear();
    m_unposted.clear();
}

}  // namespace relay
