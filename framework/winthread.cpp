/*
 * Starts worker threads through an entry function that keeps C++ exceptions from leaving the
 * thread. The procedure and its argument travel in a heap block, which the new thread frees once
 * it has started.
 */
#include "framework/winthread.h"

#include <process.h>

namespace {

struct StartInfo {
    AFX_THREADPROC proc;
    LPVOID param;
};

unsigned __stdcall ThreadEntry(void* p)
{
    // Copied and freed before the call, so the block is released however proc ends.
    StartInfo info = *static_cast<StartInfo*>(p);
    delete static_cast<StartInfo*>(p);
    try {
        return info.proc(info.param);
    } catch (...) {
        return static_cast<unsigned>(-1);
    }
}

}  // namespace

DWORD CWinThread::Wait(DWORD milliseconds) const
{
    return WaitForSingleObject(m_hThread.Get(), milliseconds);
}

std::unique_ptr<CWinThread> AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority,
                                           UINT nStackSize, DWORD dwCreateFlags,
                                           LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    std::unique_ptr<CWinThread> thread(new CWinThread);
    auto* info = new StartInfo{pfnThreadProc, pParam};
    unsigned id = 0;
    // Always created suspended, so that the handle, id and priority are set before proc can run.
    uintptr_t h = _beginthreadex(lpSecurityAttrs, nStackSize, &ThreadEntry, info, CREATE_SUSPENDED, &id);
    if (!h) {
        // No thread exists to run ThreadEntry, so the block is freed here.
        delete info;
        return nullptr;
    }
    thread->m_hThread.Reset(reinterpret_cast<HANDLE>(h));
    thread->m_nThreadID = id;
    SetThreadPriority(thread->m_hThread.Get(), nPriority);
    if (!(dwCreateFlags & CREATE_SUSPENDED))
        thread->ResumeThread();
    return thread;
}
