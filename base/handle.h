// The owner of one kernel handle (event, thread, process, token, mutex,
// file, pipe, completion port, snapshot): the handle is closed exactly once,
// when its owner goes out of scope or takes another. The relay, the monitor,
// the tools and the tests all hold their handles in this type.
//
// The two "none" values of the platform are one here: a handle of
// INVALID_HANDLE_VALUE (what the file and pipe functions return on failure)
// is taken as null.
//
//   CHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
//   if (!event)
//       return FALSE;
//   SetEvent(event.Get());
#pragma once

#include <windows.h>

class CHandle {
public:
    CHandle() = default;
    explicit CHandle(HANDLE h) : m_h(Normalise(h)) {}
    ~CHandle() { Close(); }
    CHandle(CHandle&& other) noexcept : m_h(other.m_h) { other.m_h = nullptr; }
    CHandle& operator=(CHandle&& other) noexcept
    {
        if (this != &other)
            Reset(other.Detach());
        return *this;
    }
    CHandle(const CHandle&) = delete;
    CHandle& operator=(const CHandle&) = delete;

    HANDLE Get() const { return m_h; }
    bool IsValid() const { return m_h != nullptr; }
    explicit operator bool() const { return IsValid(); }

    // Closes the handle held, if any, and takes h.
    void Reset(HANDLE h = nullptr)
    {
        Close();
        m_h = Normalise(h);
    }
    void Close()
    {
        if (m_h) {
            ::CloseHandle(m_h);
            m_h = nullptr;
        }
    }
    // Gives up the handle without closing it.
    HANDLE Detach()
    {
        HANDLE h = m_h;
        m_h = nullptr;
        return h;
    }

private:
    static HANDLE Normalise(HANDLE h) { return h == INVALID_HANDLE_VALUE ? nullptr : h; }

    HANDLE m_h = nullptr;
};
