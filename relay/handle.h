// Owning wrappers of the kernel handles the relay holds: each closes its
// handle exactly once, when it goes out of scope or takes another. The relay
// is a library of its own, so it carries its own small wrappers.
#pragma once

#include <windows.h>

namespace relay {

template <typename Traits>
class CHandleT {
public:
    CHandleT() = default;
    explicit CHandleT(HANDLE h) : m_h(h) {}
    ~CHandleT() { Close(); }
    CHandleT(const CHandleT&) = delete;
    CHandleT& operator=(const CHandleT&) = delete;

    HANDLE Get() const { return m_h; }
    bool IsValid() const { return m_h != Traits::None(); }
    void Attach(HANDLE h)
    {
        Close();
        m_h = h;
    }
    void Close()
    {
        if (IsValid()) {
            ::CloseHandle(m_h);
            m_h = Traits::None();
        }
    }

private:
    HANDLE m_h = Traits::None();
};

// Events, threads, tokens, ports, mutexes: "none" is null.
struct NullHandleTraits {
    static HANDLE None() { return nullptr; }
};
// Files and pipes: "none" is INVALID_HANDLE_VALUE.
struct FileHandleTraits {
    static HANDLE None() { return INVALID_HANDLE_VALUE; }
};

using CHandle = CHandleT<NullHandleTraits>;
using CFileHandle = CHandleT<FileHandleTraits>;

}  // namespace relay
