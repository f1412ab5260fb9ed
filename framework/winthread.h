// A worker thread that can be waited for. The handle belongs to the
// CWinThread object and stays valid, after the thread has ended too, until
// the object is destroyed: whoever waits decides when to let go of it.
#pragma once

#include <windows.h>

#include <memory>

#include "base/handle.h"

typedef UINT (*AFX_THREADPROC)(LPVOID);

class CWinThread {
public:
    ~CWinThread() = default;
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;

    // Waits for the thread to end; WAIT_OBJECT_0 when it has.
    DWORD Wait(DWORD milliseconds = INFINITE) const;
    BOOL HasEnded() const { return Wait(0) == WAIT_OBJECT_0; }
    DWORD ResumeThread() const { return ::ResumeThread(m_hThread.Get()); }

    CHandle m_hThread;
    DWORD m_nThreadID = 0;

private:
    CWinThread() = default;
    friend std::unique_ptr<CWinThread> AfxBeginThread(AFX_THREADPROC, LPVOID, int, UINT, DWORD,
                                                      LPSECURITY_ATTRIBUTES);
};

// Starts pfnThreadProc(pParam) on a new thread. Returns null when the thread
// could not be started. An exception that escapes the procedure ends the
// thread with exit code -1 instead of the process.
std::unique_ptr<CWinThread> AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam,
                                           int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0,
                                           DWORD dwCreateFlags = 0,
                                           LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
