// Waiting for another thread while answering what it sends to this thread's
// windows, and leaving what is posted for the message loop.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>

#include "base/handle.h"
#include "framework/msgwait.h"

namespace {

// Runs WaitHandlingSentMessages on the thread that owns a window while a second thread sends to
// that window. The sender sets its event only after its SendMessageW returns, so the wait can
// succeed only if it delivers the sent message to PingProc meanwhile. The other tests check that a
// posted message stays queued, and what timeouts, bad counts and a signalled handle return. The
// ping counter is global, so it is set back before each use.
constexpr UINT kPing = WM_APP + 7;
constexpr DWORD kLimitMs = 10000;

std::atomic<int> g_pings{0};

LRESULT CALLBACK PingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == kPing) {
        ++g_pings;
        // Differs from the 0 that Sender.answer starts with, so 42 there proves that this
        // procedure answered.
        return 42;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// A message-only window of the test's thread.
class PingWindow {
public:
    PingWindow()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = PingProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"QsMsgWaitTest";
        // The class outlives the fixture. When a second test runs in the same process this call
        // fails, and the window is made from the earlier registration.
        RegisterClassW(&wc);
        m_hwnd = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    }
    ~PingWindow()
    {
        // DestroyWindow works only on the thread that created the window, so the fixture must be
        // destroyed on the thread that built it.
        if (m_hwnd)
            DestroyWindow(m_hwnd);
    }
    HWND Get() const { return m_hwnd; }

private:
    HWND m_hwnd = nullptr;
};

// A thread that sends kPing to the window, waiting for the answer, then
// sets its event and ends.
struct Sender {
    HWND target;
    HANDLE done;
    LRESULT answer;
};

DWORD WINAPI SendThenSignal(LPVOID p)
{
    auto* s = static_cast<Sender*>(p);
    s->answer = SendMessageW(s->target, kPing, 0, 0);
    // Comes after the answer is stored, so whoever sees the event set can read the answer.
    SetEvent(s->done);
    return 0;
}

class MsgWaitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pings = 0;
        ASSERT_NE(window.Get(), nullptr);
        ASSERT_TRUE(done.IsValid());
        ASSERT_TRUE(never.IsValid());
    }

    PingWindow window;
    // Manual-reset: once set, it stays set after a wait has seen it.
    CHandle done{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    CHandle never{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

TEST_F(MsgWaitTest, AnswersWhatTheAwaitedThreadSends)
{
    // The awaited object in either place of the handle list.
    for (int index = 0; index < 2; ++index) {
        SCOPED_TRACE("awaited handle at index " + std::to_string(index));
        // Otherwise the event left set by round 0 would end round 1's wait before the ping was
        // answered.
        ResetEvent(done.Get());
        g_pings = 0;
        Sender sender{window.Get(), done.Get(), 0};
        CHandle thread(CreateThread(nullptr, 0, SendThenSignal, &sender, 0, nullptr));
        ASSERT_TRUE(thread.IsValid());
        const HANDLE handles[2] = {index == 0 ? done.Get() : never.Get(),
                                   index == 0 ? never.Get() : done.Get()};
        EXPECT_EQ(WaitHandlingSentMessages(2, handles, kLimitMs), WAIT_OBJECT_0 + static_cast<DWORD>(index));
        EXPECT_EQ(g_pings.load(), 1);
        EXPECT_EQ(sender.answer, 42);
        // The thread uses this round's local `sender`, so its end is awaited before the round is
        // over.
        EXPECT_EQ(WaitForSingleObject(thread.Get(), kLimitMs), WAIT_OBJECT_0);
    }
}

TEST_F(MsgWaitTest, LeavesPostedMessagesQueued)
{
    ASSERT_TRUE(PostMessageW(window.Get(), kPing, 1, 0));
    const HANDLE handles[1] = {never.Get()};
    // The post must neither cut the wait short nor reach PingProc.
    EXPECT_EQ(WaitHandlingSentMessages(1, handles, 50), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(g_pings.load(), 0);
    MSG msg;
    // Finds the message only if the wait left it in the queue; wParam 1 identifies it as the one
    // posted above.
    ASSERT_TRUE(PeekMessageW(&msg, window.Get(), kPing, kPing, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 1u);
}

TEST_F(MsgWaitTest, TimesOutAndRejectsBadCounts)
{
    const HANDLE handles[1] = {never.Get()};
    EXPECT_EQ(WaitHandlingSentMessages(1, handles, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(WaitHandlingSentMessages(1, handles, 20), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(WaitHandlingSentMessages(0, handles, 20), WAIT_FAILED);
    // The message queue takes one of the 64 places in such a wait, leaving 63 for handles. The
    // array holds a single handle, so the count must be refused before the list is read.
    EXPECT_EQ(WaitHandlingSentMessages(MAXIMUM_WAIT_OBJECTS, handles, 20), WAIT_FAILED);
    SetEvent(never.Get());
    // A handle that is already signalled wins over a limit of 0.
    EXPECT_EQ(WaitHandlingSentMessages(1, handles, 0), WAIT_OBJECT_0);
}

}  // namespace
