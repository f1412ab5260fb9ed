/*
 * Finds top-level windows by enumerating them and testing each against a WindowMatch, and waits on
 * windows by polling. Each poll reads the system afresh, and a wait that runs out returns a
 * Failure whose text describes the window or windows concerned. WaitForForeground is WaitForState
 * with a fixed condition, and WaitForSettled combines WaitForIdle with pairs of snapshots.
 */
#include "tools/driver/window_search.h"

#include "tools/driver/text.h"
#include "tools/driver/wait.h"

namespace qsui {

// The header's extern declaration gives this constant external linkage; a const array at namespace
// scope would otherwise be private to this source.
const wchar_t kDialogClass[] = L"#32770";

namespace {

struct TopLevelWalk {
    DWORD processId;
    std::vector<HWND>* out;
};

BOOL CALLBACK CollectTopLevel(HWND hwnd, LPARAM lParam)
{
    auto* walk = reinterpret_cast<TopLevelWalk*>(lParam);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    if (walk->processId == 0 || pid == walk->processId)
        walk->out->push_back(hwnd);
    // Returning FALSE would stop EnumWindows at this window.
    return TRUE;
}

}  // namespace

WindowMatch WindowMatch::Caption(DWORD processId, std::wstring caption)
{
    WindowMatch m;
    m.processId = processId;
    m.byCaption = true;
    m.caption = std::move(caption);
    return m;
}

// byCaption stays false, so the caption is not compared.
WindowMatch WindowMatch::Dialog(DWORD processId)
{
    WindowMatch m;
    m.processId = processId;
    m.className = kDialogClass;
    return m;
}

// The visibility and process tests come first and spare most other windows the fuller read. The
// snapshot leaves the controls out, so no button is sent a message. A window that goes away
// between these calls gives a null snapshot and doesn't match.
bool WindowMatch::Matches(HWND hwnd) const
{
    if (visibleOnly && !::IsWindowVisible(hwnd))
        return false;
    if (processId) {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(hwnd, &pid);
        if (pid != processId)
            return false;
    }
    WindowInfo w = InspectWindow(hwnd, false);
    if (!w.Exists())
        return false;
    if (byCaption && w.caption != caption)
        return false;
    if (!className.empty() && w.className != className)
        return false;
    return true;
}

std::string WindowMatch::Describe() const
{
    std::string s = visibleOnly ? "a visible window" : "a window";
    if (!className.empty())
        s += " of class " + Narrow(className);
    if (byCaption)
        s += " captioned \"" + Narrow(caption) + "\"";
    if (processId)
        s += " of process " + std::to_string(processId);
    return s;
}

std::vector<HWND> TopLevelWindows(DWORD processId)
{
    std::vector<HWND> out;
    // The walk may point at locals, since EnumWindows makes all its callbacks before it returns.
    TopLevelWalk walk{processId, &out};
    ::EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&walk));
    return out;
}

std::vector<HWND> FindWindows(const WindowMatch& match)
{
    std::vector<HWND> out;
    for (HWND hwnd : TopLevelWindows(match.processId))
        if (match.Matches(hwnd))
            out.push_back(hwnd);
    return out;
}

std::string DescribeTopLevelWindows(DWORD processId)
{
    std::string s = processId ? "top-level windows of process " + std::to_string(processId) + ":"
                              : std::string("top-level windows:");
    std::vector<HWND> windows = TopLevelWindows(processId);
    if (windows.empty())
        s += " none";
    for (HWND hwnd : windows)
        s += "\n  " + DescribeHandle(hwnd);
    s += "\nforeground window: " + DescribeHandle(::GetForegroundWindow());
    return s;
}

Outcome WaitForWindow(const WindowMatch& match, DWORD timeoutMs, HWND* found)
{
    // Kept outside the lambda so that the last poll's result is still there afterwards, for *found
    // or for the count in the message.
    std::vector<HWND> windows;
    bool one = WaitFor(
        [&]() {
            windows = FindWindows(match);
            // Several matches are no success either: with two windows of the same caption the
            // polling goes on until one of them is gone.
            return windows.size() == 1;
        },
        timeoutMs);
    if (one) {
        if (found)
            *found = windows.front();
        return Outcome::Success();
    }
    // The count comes from the last poll but the list is read anew, so the two can differ when
    // windows change in between.
    std::string why = "expected exactly one " + match.Describe() + " within " + std::to_string(timeoutMs) +
                      " ms, found " + std::to_string(windows.size()) + "\n" +
                      DescribeTopLevelWindows(match.processId);
    return Outcome::Failure(why);
}

Outcome WaitForState(HWND hwnd, const std::function<bool(const WindowInfo&)>& pred,
                     const std::string& expected, DWORD timeoutMs)
{
    WindowInfo last;
    bool ok = WaitFor(
        [&]() {
            // pred is given a snapshot without controls, so it can only judge the window's own
            // fields.
            last = InspectWindow(hwnd, false);
            return last.Exists() && pred(last);
        },
        timeoutMs);
    if (ok)
        return Outcome::Success();
    // Read again with the controls for the message, so this may be slightly newer than what pred
    // last refused.
    return Outcome::Failure("expected " + expected + " within " + std::to_string(timeoutMs) +
                            " ms; last seen: " + InspectWindow(hwnd, true).Describe() +
                            "\nforeground window: " + DescribeHandle(::GetForegroundWindow()));
}

Outcome WaitForForeground(HWND hwnd, DWORD timeoutMs)
{
    return WaitForState(
        hwnd, [](const WindowInfo& w) { return w.visible && w.foreground; },
        "the window to be visible and in the foreground", timeoutMs);
}

Outcome WaitForIdle(HWND hwnd, DWORD timeoutMs)
{
    if (!::IsWindow(hwnd))
        return Outcome::Failure("no window to wait for: " + DescribeHandle(hwnd));
    // RDW_INVALIDATE alone only marks the window; adding RDW_UPDATENOW would have it painted at
    // once instead of from the message loop, and the wait would prove nothing.
    if (!::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE))
        return Outcome::Failure("could not invalidate " + DescribeHandle(hwnd) + ": " + LastErrorText());
    // A window destroyed during the wait also ends it with success, so a caller that needs the
    // window must check for it afterwards, as WaitForSettled does with Exists.
    if (WaitFor([&]() { return !::IsWindow(hwnd) || !::GetUpdateRect(hwnd, nullptr, FALSE); }, timeoutMs, 1))
        return Outcome::Success();
    return Outcome::Failure("the thread of " + DescribeHandle(hwnd) + " did not come back to its message loop within " +
                            std::to_string(timeoutMs) + " ms");
}

Outcome WaitForSettled(HWND hwnd, DWORD timeoutMs, WindowInfo* settled)
{
    WindowInfo before;
    WindowInfo after;
    Outcome idle = Outcome::Success();
    bool agreed = WaitFor(
        [&]() {
            // Returning true here only stops the polling. The failure stays in idle, which is
            // examined before agreed, so it isn't taken for a settled window.
            if (!(idle = WaitForIdle(hwnd, timeoutMs)))
                return true;
            // Both snapshots include the controls, so a button that moves or changes its text
            // between them starts another round.
            before = InspectWindow(hwnd);
            if (!(idle = WaitForIdle(hwnd, timeoutMs)))
                return true;
            after = InspectWindow(hwnd);
            return after.Exists() && SameState(before, after);
        },
        timeoutMs);
    if (!idle)
        return idle;
    if (!agreed)
        return Outcome::Failure("expected the window to settle within " + std::to_string(timeoutMs) +
                                " ms; last seen: " + after.Describe());
    if (settled)
        *settled = after;
    return Outcome::Success();
}

Outcome WaitForGone(HWND hwnd, DWORD timeoutMs)
{
    if (WaitFor([&]() { return !::IsWindow(hwnd); }, timeoutMs))
        return Outcome::Success();
    return Outcome::Failure("expected the window to close within " + std::to_string(timeoutMs) +
                            " ms; it is still there: " + InspectWindow(hwnd, true).Describe());
}

}  // namespace qsui
