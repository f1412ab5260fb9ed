// Owners of the platform's handles. Each handle is released exactly once, by
// its owner, when the owner goes out of scope or takes another; nothing
// releases a handle by hand. One template, CScopedHandle, serves every kind
// of handle through a traits type: the handle's type, the value that means
// none, which values are handles at all, and how one is released.
//
//   CHandle            kernel handles: events, threads, processes, tokens,
//                      mutexes, files, pipes, ports, snapshots (CloseHandle)
//   CHook              hooks (UnhookWindowsHookEx)
//   CModule            references to a loaded module (FreeLibrary)
//   CWait              thread-pool waits (UnregisterWaitEx, waiting for a
//                      callback that runs)
//   CLocalMemory<T>    blocks the platform allocated for the caller
//                      (LocalFree)
//   CFindHandle        file searches (FindClose)
//
// A kind used in one place only keeps its traits there (the GDI handles of
// tools/driver/gdi_handles.h, the session's name block of
// service/session/session_identity.cpp).
//
// A value that is no handle of its kind is taken as none: for CHandle and
// CFindHandle INVALID_HANDLE_VALUE (what the file and pipe functions return
// on failure) as well as null.
//
//   CHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
//   if (!event)
//       return FALSE;
//   SetEvent(event.Get());
#pragma once

#include <windows.h>

template <class Traits>
class CScopedHandle {
public:
    using Handle = typename Traits::Handle;

    CScopedHandle() = default;
    explicit CScopedHandle(Handle h) : m_h(Normalise(h)) {}
    ~CScopedHandle() { Close(); }
    CScopedHandle(CScopedHandle&& other) noexcept : m_h(other.m_h) { other.m_h = Traits::None(); }
    CScopedHandle& operator=(CScopedHandle&& other) noexcept
    {
        if (this != &other)
            Reset(other.Detach());
        return *this;
    }
    CScopedHandle(const CScopedHandle&) = delete;
    CScopedHandle& operator=(const CScopedHandle&) = delete;

    Handle Get() const { return m_h; }
    bool IsValid() const { return m_h != Traits::None(); }
    explicit operator bool() const { return IsValid(); }

    // Releases the handle held, if any, and takes h.
    void Reset(Handle h = Traits::None())
    {
        Close();
        m_h = Normalise(h);
    }
    void Close()
    {
        if (IsValid()) {
            Traits::Release(m_h);
            m_h = Traits::None();
        }
    }
    // Gives up the handle without releasing it: whoever takes it owns it.
    [[nodiscard]] Handle Detach()
    {
        Handle h = m_h;
        m_h = Traits::None();
        return h;
    }

private:
    static Handle Normalise(Handle h) { return Traits::IsHandle(h) ? h : Traits::None(); }

    Handle m_h = Traits::None();
};

// The traits of a kind whose only "none" is null; a kind adds Release.
template <class THandle>
struct CNullIsNone {
    using Handle = THandle;
    static constexpr Handle None() { return nullptr; }
    static bool IsHandle(Handle h) { return h != nullptr; }
};

struct CHandleTraits : CNullIsNone<HANDLE> {
    static bool IsHandle(HANDLE h) { return h && h != INVALID_HANDLE_VALUE; }
    static void Release(HANDLE h) { ::CloseHandle(h); }
};
using CHandle = CScopedHandle<CHandleTraits>;

struct CHookTraits : CNullIsNone<HHOOK> {
    static void Release(HHOOK h) { ::UnhookWindowsHookEx(h); }
};
using CHook = CScopedHandle<CHookTraits>;

struct CModuleTraits : CNullIsNone<HMODULE> {
    static void Release(HMODULE h) { ::FreeLibrary(h); }
};
using CModule = CScopedHandle<CModuleTraits>;

struct CWaitTraits : CNullIsNone<HANDLE> {
    static void Release(HANDLE h) { ::UnregisterWaitEx(h, INVALID_HANDLE_VALUE); }
};
using CWait = CScopedHandle<CWaitTraits>;

// T: the pointer type the platform hands out (LPWSTR, PSECURITY_DESCRIPTOR,
// LPWSTR*).
template <class T>
struct CLocalMemoryTraits : CNullIsNone<T> {
    static void Release(T p) { ::LocalFree(p); }
};
template <class T>
using CLocalMemory = CScopedHandle<CLocalMemoryTraits<T>>;

struct CFindHandleTraits : CNullIsNone<HANDLE> {
    static bool IsHandle(HANDLE h) { return h && h != INVALID_HANDLE_VALUE; }
    static void Release(HANDLE h) { ::FindClose(h); }
};
using CFindHandle = CScopedHandle<CFindHandleTraits>;
