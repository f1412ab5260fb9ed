// An owning wrapper of a kernel handle whose "none" value is null (events,
// threads, processes): the handle is closed exactly once, when the wrapper
// goes out of scope.
//
//   CHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
//   if (!event.IsValid())
//       return FALSE;
//   SetEvent(event);
#pragma once

#include <windows.h>

class CHandle {
public:
    CHandle() = default;
    explicit CHandle(HANDLE h) : m_h(h) {}
    ~CHandle() { Close(); }
    CHandle(const CHandle&) = delete;
    CHandle& operator=(const CHandle&) = delete;

    operator HANDLE() const { return m_h; }
    bool IsValid() const { return m_h != nullptr; }

    void Close()
    {
        if (m_h) {
            ::CloseHandle(m_h);
            m_h = nullptr;
        }
    }

private:
    HANDLE m_h = nullptr;
};
