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
//
// The lock, its guards and the state they guard carry clang's capability
// annotations: the host test thread_safety runs clang's thread-safety
// analysis over the sources (tests/host/check_thread_safety.py). A field
// marked GUARDED_BY(lock) is read and written only with lock held; a
// function marked REQUIRES(lock) is called only with it held, and takes the
// guard that holds it as its parameter, the proof a reader of the code sees.
#pragma once

#include <windows.h>

#if defined(__clang__)
#define QS_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define QS_THREAD_ANNOTATION(x)
#endif

#define CAPABILITY(x) QS_THREAD_ANNOTATION(capability(x))
#define SCOPED_CAPABILITY QS_THREAD_ANNOTATION(scoped_lockable)
#define GUARDED_BY(x) QS_THREAD_ANNOTATION(guarded_by(x))
#define PT_GUARDED_BY(x) QS_THREAD_ANNOTATION(pt_guarded_by(x))
#define REQUIRES(...) QS_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define ACQUIRE(...) QS_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define RELEASE(...) QS_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define EXCLUDES(...) QS_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))

class CAPABILITY("mutex") CLock {
public:
    CLock() = default;
    CLock(const CLock&) = delete;
    CLock& operator=(const CLock&) = delete;
    void Enter() ACQUIRE() { AcquireSRWLockExclusive(&m_lock); }
    void Leave() RELEASE() { ReleaseSRWLockExclusive(&m_lock); }

private:
    SRWLOCK m_lock = SRWLOCK_INIT;
};

class SCOPED_CAPABILITY CLockGuard {
public:
    explicit CLockGuard(CLock& lock) ACQUIRE(lock) : m_lock(lock) { m_lock.Enter(); }
    ~CLockGuard() RELEASE() { m_lock.Leave(); }
    CLockGuard(const CLockGuard&) = delete;
    CLockGuard& operator=(const CLockGuard&) = delete;

private:
    CLock& m_lock;
};
