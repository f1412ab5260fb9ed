#include "viewer_test_lock.h"

CViewerTestLock::~CViewerTestLock()
{
    if (m_owned)
        ReleaseMutex(m_hMutex.Get());
}

bool CViewerTestLock::Acquire(DWORD timeoutMs)
{
    m_hMutex.Reset(CreateMutexW(nullptr, FALSE, L"qsmon-viewer-tests"));
    if (!m_hMutex)
        return false;
    // A test that died holding the lock leaves it abandoned: that frees it.
    DWORD wait = WaitForSingleObject(m_hMutex.Get(), timeoutMs);
    m_owned = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
    return m_owned;
}
