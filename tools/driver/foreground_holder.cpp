#include "tools/driver/foreground_holder.h"

#include "tools/driver/holder_protocol.h"
#include "tools/driver/operator_input.h"
#include "tools/driver/paths.h"
#include "tools/driver/text.h"
#include "tools/driver/window_search.h"
#include "tools/driver/process_figures.h"

namespace qsui {

ForegroundHolder::~ForegroundHolder()
{
    End();
}

void ForegroundHolder::End()
{
    if (m_hwnd && ::IsWindow(m_hwnd))
        ::PostMessageW(m_hwnd, WM_CLOSE, 0, 0);
    if (m_process.IsRunning() && !m_process.WaitExit(kShortWaitMs))
        m_process.Kill();
    m_hwnd = nullptr;
}

Outcome ForegroundHolder::Start(DWORD timeoutMs)
{
    std::wstring path = ProgramPath(L"qs_fgholder.exe");
    Outcome started = m_process.Start(path, L"qs_fgholder");
    if (!started)
        return started;
    WindowMatch match = WindowMatch::Caption(m_process.ProcessId(), QS_HOLDER_CAPTION);
    match.className = QS_HOLDER_CLASS;
    Outcome found = WaitForWindow(match, timeoutMs, &m_hwnd);
    if (!found) {
        DWORD exitCode = 0;
        std::string state;
        if (!m_process.WaitExit(0, &exitCode))
            state = "it still runs, with " + std::to_string(CountThreads(ProcessId())) + " threads";
        else if ((exitCode & ~0xFFFFu) == QS_HOLDER_NO_WINDOW)
            state = "it could not make its window: error " + std::to_string(exitCode & 0xFFFF);
        else
            state = "it has ended with exit code " + std::to_string(exitCode);
        return Outcome::Failure("the foreground holder did not show its window (" + state + "): " + found.message);
    }
    return TakeForeground(timeoutMs);
}

Outcome ForegroundHolder::TakeForeground(DWORD timeoutMs)
{
    if (!m_hwnd || !::IsWindow(m_hwnd))
        return Outcome::Failure("the foreground holder is not running");
    // Under Wine, the window that had the X input focus may learn only a
    // moment later that the holder took it, and then hand the foreground to
    // the desktop; the holder's own request for it may then go unheard. The
    // foreground counts as taken once the holder has kept it for kSteadyMs.
    // The holder is asked first; after that it is clicked, as the operator
    // would click another program. Under the emulated 32-bit Wine that late
    // hand-over comes later too: the steady time grows with the waits' scale.
    const DWORD kSteadyMs = 100 * kWaitScale;
    const DWORD kAskMs = 1000 * kWaitScale;
    ULONGLONG heldSince = 0;
    int tries = 0;
    Outcome last = Outcome::Success();
    const bool steady = WaitFor(
        [&]() {
            if (HoldsForeground()) {
                const ULONGLONG now = ::GetTickCount64();
                if (!heldSince)
                    heldSince = now;
                return now - heldSince >= kSteadyMs;
            }
            heldSince = 0;
            last = tries++ == 0 ? Ask() : Click();
            if (last)
                last = WaitForForeground(m_hwnd, kAskMs);
            return false;
        },
        timeoutMs, 1);
    if (steady)
        return Outcome::Success();
    return Outcome::Failure("the foreground holder did not keep the foreground for " + std::to_string(kSteadyMs) +
                            " ms within " + std::to_string(timeoutMs) + " ms (" + std::to_string(tries) +
                            " tries; " + (last ? "the last one took it" : last.message) + "); the foreground is " +
                            DescribeHandle(::GetForegroundWindow()));
}

Outcome ForegroundHolder::Ask() const
{
    if (!::PostMessageW(m_hwnd, QS_HOLDER_TAKE, 0, 0))
        return Outcome::Failure("could not ask the holder for the foreground: " + LastErrorText());
    return Outcome::Success();
}

Outcome ForegroundHolder::Click() const
{
    // A point of the holder's client area that no other window covers.
    RECT client;
    if (!::GetClientRect(m_hwnd, &client))
        return Outcome::Failure("the holder's client area: " + LastErrorText());
    const POINT candidates[] = {
        {(client.left + client.right) / 2, (client.top + client.bottom) / 2},
        {client.left + 8, client.top + 8},
        {client.right - 8, client.bottom - 8},
    };
    for (POINT point : candidates) {
        ::ClientToScreen(m_hwnd, &point);
        if (::WindowFromPoint(point) == m_hwnd)
            return ClickAtScreenPoint(point);
    }
    return Outcome::Failure("every point of the holder's window is covered by another window");
}

bool ForegroundHolder::HoldsForeground() const
{
    return m_hwnd && ::GetForegroundWindow() == m_hwnd;
}

}  // namespace qsui
