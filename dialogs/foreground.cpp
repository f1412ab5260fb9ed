#include "dialogs/foreground.h"

#include "base/faultpoint.h"

namespace {

// Attaches the input of one thread to another's for its scope. Neither the
// attach nor the detach is checked: when the foreground window belongs to
// the calling thread, or there is none, both fail and nothing changes.
class CAttachedInput {
public:
    CAttachedInput(DWORD from, DWORD to) : m_from(from), m_to(to) { AttachThreadInput(m_from, m_to, TRUE); }
    ~CAttachedInput() { AttachThreadInput(m_from, m_to, FALSE); }
    CAttachedInput(const CAttachedInput&) = delete;
    CAttachedInput& operator=(const CAttachedInput&) = delete;

private:
    DWORD m_from;
    DWORD m_to;
};

// SetForegroundWindow, which the platform's foreground rules may refuse; the
// test build can have it refused every time.
void SetForeground(HWND hwnd)
{
    if (FaultValue(FaultPoint::ForegroundForcingFails))
        return;
    SetForegroundWindow(hwnd);
}

}  // namespace

void TakeForeground(HWND hwnd, ForegroundTechnique technique)
{
    if (technique == ForegroundTechnique::Plain) {
        SetForeground(hwnd);
        return;
    }
    DWORD foregroundThread = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
    CAttachedInput attached(GetCurrentThreadId(), foregroundThread);
    SetForeground(hwnd);
}

void PlaceTopmost(HWND hwnd)
{
    static_assert((SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW) == 0x43, "the topmost placement's flags");
    SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
}
