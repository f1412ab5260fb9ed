// What a thread takes out of its message queue, seen as it takes it: a
// WH_GETMESSAGE hook on the thread calls each watch of that thread with the
// message just retrieved, before whoever retrieved it sees it, and the
// watch may change it. The server learns this way, on the window's thread
// and under its own lock, which of its notifications the window has taken
// up, and empties the notification of a request whose sender has gone
// before the window came to it.
//
// One hook serves every watch of a thread; it is set with the thread's
// first watch and removed with its last. A watch is called only on its
// thread, and not once Unwatch (or its destructor) has returned.
#pragma once

#include <windows.h>

namespace relay {

class CTakenHook {
public:
    // Called on the watched thread for each message retrieved: removed, or
    // only looked at (PM_NOREMOVE). It may change msg; it must not throw,
    // take the hook's watches or retrieve messages.
    using Watch = void (*)(void* context, MSG& msg, bool removed);

    CTakenHook() = default;
    ~CTakenHook() { Unwatch(); }
    CTakenHook(const CTakenHook&) = delete;
    CTakenHook& operator=(const CTakenHook&) = delete;

    // Watches the thread (one of this process) for context; a watch held
    // before is let go. False when the thread cannot be hooked.
    bool WatchThread(DWORD thread, Watch watch, void* context);
    void Unwatch();
    bool IsWatching() const { return m_thread != 0; }
    DWORD Thread() const { return m_thread; }

private:
    DWORD m_thread = 0;
};

}  // namespace relay
