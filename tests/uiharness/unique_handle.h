// Ownership of a kernel object handle.
#pragma once

#include <windows.h>

#include <utility>

namespace qsui {

// Closes a kernel handle when its owner goes away and lets it move, but not be copied, so that two
// owners never close the same handle. INVALID_HANDLE_VALUE is stored as null, so the bool test
// covers both failure values that Win32 calls return. Moving leaves the source null, and its
// destructor then does nothing.
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE h) : m_h(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    ~UniqueHandle() { Reset(); }
    UniqueHandle(UniqueHandle&& other) noexcept : m_h(std::exchange(other.m_h, nullptr)) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept
    {
        // Without this test, self-assignment would close the handle and leave null.
        if (this != &other) {
            Reset();
            m_h = std::exchange(other.m_h, nullptr);
        }
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    HANDLE Get() const { return m_h; }
    explicit operator bool() const { return m_h != nullptr; }
    void Reset(HANDLE h = nullptr)
    {
        if (m_h)
            ::CloseHandle(m_h);
        m_h = h == INVALID_HANDLE_VALUE ? nullptr : h;
    }

private:
    HANDLE m_h = nullptr;
};

}  // namespace qsui
