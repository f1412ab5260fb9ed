#include "relay/takenhook.h"

#include <algorithm>
#include <new>
#include <vector>

#include "base/handle.h"
#include "base/lock.h"

namespace relay {

namespace {

struct Watcher {
    const CTakenHook* owner;
    DWORD thread;
    CTakenHook::Watch watch;
    void* context;
};

struct ThreadHook {
    DWORD thread;
    CHook hook;  // removed as the thread's last watch goes
    size_t watchers;
};

// Every watch and every thread's hook, under one lock, which a hook call
// holds while it calls the watches of its thread.
struct Registry {
    CLock lock;
    std::vector<Watcher> watchers;
    std::vector<ThreadHook> hooks;
};

// Never destroyed: a thread may still take a message while the process
// ends, after the DLL's static objects are gone.
Registry& TheRegistry()
{
    static Registry* registry = new Registry;
    return *registry;
}

LRESULT CALLBACK OnGetMessage(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION && lParam) {
        MSG& msg = *reinterpret_cast<MSG*>(lParam);
        const DWORD thread = GetCurrentThreadId();
        Registry& registry = TheRegistry();
        CLockGuard guard(registry.lock);
        for (const Watcher& w : registry.watchers)
            if (w.thread == thread)
                w.watch(w.context, msg, (wParam & PM_REMOVE) != 0);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

HMODULE ThisModule()
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&OnGetMessage), &module);
    return module;
}

}  // namespace

bool CTakenHook::WatchThread(DWORD thread, Watch watch, void* context)
{
    Unwatch();
    if (thread == 0 || !watch)
        return false;
    Registry& registry = TheRegistry();
    CLockGuard guard(registry.lock);
    try {
        // Room first, so that nothing fails once the hook is set.
        registry.watchers.reserve(registry.watchers.size() + 1);
        registry.hooks.reserve(registry.hooks.size() + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    auto hook = std::find_if(registry.hooks.begin(), registry.hooks.end(),
                             [thread](const ThreadHook& h) { return h.thread == thread; });
    if (hook == registry.hooks.end()) {
        HHOOK set = SetWindowsHookExW(WH_GETMESSAGE, &OnGetMessage, ThisModule(), thread);
        if (!set)
            return false;
        registry.hooks.push_back(ThreadHook{thread, CHook(set), 1});
    } else {
        ++hook->watchers;
    }
    registry.watchers.push_back(Watcher{this, thread, watch, context});
    m_thread = thread;
    return true;
}

void CTakenHook::Unwatch()
{
    if (!m_thread)
        return;
    Registry& registry = TheRegistry();
    CLockGuard guard(registry.lock);
    registry.watchers.erase(std::remove_if(registry.watchers.begin(), registry.watchers.end(),
                                           [this](const Watcher& w) { return w.owner == this; }),
                            registry.watchers.end());
    auto hook = std::find_if(registry.hooks.begin(), registry.hooks.end(),
                             [this](const ThreadHook& h) { return h.thread == m_thread; });
    if (hook != registry.hooks.end() && --hook->watchers == 0)
        registry.hooks.erase(hook);
    m_thread = 0;
}

}  // namespace relay
