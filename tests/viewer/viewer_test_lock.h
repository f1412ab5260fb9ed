// The viewer tests share one program file in the prefix's system directory,
// and some take it away: they never run at the same time, whichever test
// runner starts them. A named mutex, held for the whole test.
#pragma once

#include <windows.h>

#include "base/handle.h"

class CViewerTestLock {
public:
    CViewerTestLock() = default;
    ~CViewerTestLock();
    CViewerTestLock(const CViewerTestLock&) = delete;
    CViewerTestLock& operator=(const CViewerTestLock&) = delete;

    bool Acquire(DWORD timeoutMs);

private:
    CHandle m_hMutex;
    bool m_owned = false;
};
