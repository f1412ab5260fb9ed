// The one lock type of the tree, an exclusive lock, and the guard that holds
// it for one scope. It is a slim reader/writer lock used exclusively: it
// needs no set-up or clean-up, so a static one is ready before any
// constructor runs. It is not recursive: a thread that holds it must not
// take it again (it would wait for itself).
//
//   CLock lock;
//   {
//       CLockGuard guard(lock);   // taken here
//       ...                       // released at the end of the scope
//   }
#pragma once

#include <windows.h>

class CLock {
public:
    CLock() = default;
    CLock(const CLock&) = delete;
    CLock& operator=(const CLock&) = delete;
    void Enter() { AcquireSRWLockExclusive(&m_lock); }
    void Leave() { ReleaseSRWLockExclusive(&m_lock); }

private:
    SRWLOCK m_lock = SRWLOCK_INIT;
};

class CLockGuard {
public:
    explicit CLockGuard(CLock& lock) : m_lock(lock) { m_lock.Enter(); }
    ~CLockGuard() { m_lock.Leave(); }
    CLockGuard(const CLockGuard&) = delete;
    CLockGuard& operator=(const CLockGuard&) = delete;

private:
    CLock& m_lock;
};
