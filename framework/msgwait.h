// Waiting for kernel objects on a thread that owns windows.
//
// A thread that waits for another one without taking messages blocks every
// synchronous send that the other thread makes to it: activation and focus
// changes between attached input queues, messages to its windows, owned
// windows being disabled and enabled. If the other thread cannot go on until
// that send is answered, neither thread ever goes on. These waits answer
// such sends while they wait. Posted messages stay in the queue for the
// thread's own message loop.
#pragma once

#include <windows.h>

// Waits until one of the handles is signalled or the time is up, handling
// the messages sent to the calling thread meanwhile. Returns WAIT_OBJECT_0
// + the index of the signalled handle, WAIT_TIMEOUT or WAIT_FAILED (also
// for more than MAXIMUM_WAIT_OBJECTS - 1 handles).
DWORD WaitHandlingSentMessages(DWORD nCount, const HANDLE* pHandles, DWORD dwMilliseconds);
