/*
 * Keeps a helper process whose window can own the foreground, so that a test starts from a known
 * foreground window. Start launches the program, finds its window by process id, caption and
 * class, stores it in m_hwnd and goes on to TakeForeground, which posts a request to that window
 * and waits for the outcome. The destructor asks the window to close before it kills the process.
 */
#include "uiharness/foreground_holder.h"

#include "fgholder/holder_protocol.h"
#include "uiharness/paths.h"
#include "uiharness/text.h"
#include "uiharness/window_search.h"

namespace qsui {

ForegroundHolder::~ForegroundHolder()
{
    if (m_hwnd && ::IsWindow(m_hwnd))
        ::PostMessageW(m_hwnd, WM_CLOSE, 0, 0);
    // WM_CLOSE is only posted, so the process gets kShortWaitMs to end by itself before Kill.
    if (m_process.IsRunning() && !m_process.WaitExit(kShortWaitMs))
        m_process.Kill();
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
    if (!found)
        return Outcome::Failure("the foreground holder did not show its window: " + found.message);
    return TakeForeground(timeoutMs);
}

Outcome ForegroundHolder::TakeForeground(DWORD timeoutMs)
{
    if (!m_hwnd || !::IsWindow(m_hwnd))
        return Outcome::Failure("the foreground holder is not running");
    if (HoldsForeground())
        return Outcome::Success();
    if (!::PostMessageW(m_hwnd, QS_HOLDER_TAKE, 0, 0))
        return Outcome::Failure("could not ask the holder for the foreground: " + LastErrorText());
    Outcome taken = WaitForForeground(m_hwnd, timeoutMs);
    if (!taken)
        return Outcome::Failure("the foreground holder could not take the foreground: " + taken.message);
    return taken;
}

bool ForegroundHolder::HoldsForeground() const
{
    return m_hwnd && ::GetForegroundWindow() == m_hwnd;
}

}  // namespace qsui
