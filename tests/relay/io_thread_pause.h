// Holds a relay server's I/O thread still, so that a test can act while the
// relay has not yet seen what a client did (a client gone, frames waiting),
// or while work that the server's calls hand to that thread piles up.
//
// The thread is found among the threads of this process that started in
// the relay's module: the one that is new since the server was opened. It
// is held at a moment when it keeps nothing that the test needs: probe, a
// call that takes what the test's calls take (the server's lock, the heap),
// must end on another thread while the I/O thread is held; otherwise the
// thread is let go and held again a little later.
//
//   const std::set<DWORD> before = ThreadsStartedIn(module);
//   HRTOUSERVER server = RtouInitServerW(name);
//   ...
//   IoThreadPause pause(NewThread(before, ThreadsStartedIn(module)), [&] { RtouCloseMessage(server, nullptr); });
//   ASSERT_TRUE(pause.Held()) << pause.Problem();
//   ...                      // the relay's I/O thread does nothing here
//   pause.Resume();          // or at the end of the scope
#pragma once

#include <windows.h>

#include <functional>
#include <set>
#include <string>

#include "base/handle.h"

namespace relaytest {

// The module of the relay DLL that holds function.
HMODULE ModuleOf(const void* function);

// The ids of this process's threads that started in module.
std::set<DWORD> ThreadsStartedIn(HMODULE module);

// The one id in after that is not in before; 0 when there is not exactly one.
DWORD NewThread(const std::set<DWORD>& before, const std::set<DWORD>& after);

class IoThreadPause {
public:
    IoThreadPause(DWORD threadId, const std::function<void()>& probe);
    ~IoThreadPause() { Resume(); }
    IoThreadPause(const IoThreadPause&) = delete;
    IoThreadPause& operator=(const IoThreadPause&) = delete;

    bool Held() const { return m_held; }
    // Why the thread is not held.
    const std::string& Problem() const { return m_problem; }
    void Resume();

private:
    CHandle m_thread;
    bool m_held = false;
    std::string m_problem;
};

}  // namespace relaytest
