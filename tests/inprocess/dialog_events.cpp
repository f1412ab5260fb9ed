#include "inprocess/dialog_events.h"

#include <algorithm>

#include "base/lock.h"
#include "dialogs/dialoghooks.h"
#include "dialogs/lmdialog.h"
#include "tools/driver/text.h"

namespace {

CLock g_lock;
std::vector<DialogEvent> g_events;

void Record(DialogEvent e)
{
    CLockGuard lock(g_lock);
    g_events.push_back(std::move(e));
}

void RecordHookAction(HWND hwnd, UINT message, ForegroundTechnique technique)
{
    Record({DialogEvent::Forced, hwnd, message, technique, GetCurrentThreadId(), false, std::wstring()});
}

BOOL CALLBACK FindDialogCaption(HWND hwnd, LPARAM lParam)
{
    wchar_t className[16] = {};
    if (GetClassNameW(hwnd, className, 16) && lstrcmpW(className, L"#32770") == 0) {
        wchar_t text[260] = {};
        GetWindowTextW(hwnd, text, 260);
        *reinterpret_cast<std::wstring*>(lParam) = text;
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI RecordBeep(UINT uType)
{
    const HWND foreground = GetForegroundWindow();
    DialogEvent e{DialogEvent::Beep, foreground, uType, ForegroundTechnique::Plain, GetCurrentThreadId(),
                  IsTopmost(foreground), std::wstring()};
    EnumThreadWindows(e.threadId, FindDialogCaption, reinterpret_cast<LPARAM>(&e.caption));
    Record(std::move(e));
    return TRUE;
}

const char* TechniqueName(ForegroundTechnique technique)
{
    return technique == ForegroundTechnique::Plain ? "plain" : "attach-input";
}

}  // namespace

void PrintTo(const DialogEvent& e, std::ostream* os)
{
    if (e.kind == DialogEvent::Forced) {
        *os << "forced " << e.hwnd << " at message " << e.message << ", " << TechniqueName(e.technique);
    } else {
        *os << "beep " << std::hex << e.message << std::dec << " on thread " << e.threadId << " in \""
            << qsui::Narrow(e.caption) << "\", foreground " << e.hwnd << (e.topmost ? " topmost" : " not topmost");
    }
}

ExpectedEvent Forced(HWND hwnd, UINT message, ForegroundTechnique technique)
{
    return {{DialogEvent::Forced, hwnd, message, technique, 0, false, std::wstring()}};
}

ExpectedEvent Beeped(HWND dialog, DWORD threadId, const std::wstring& caption)
{
    return {{DialogEvent::Beep, dialog, 0xFFFFFFFF, ForegroundTechnique::Plain, threadId, true, caption}};
}

bool operator==(const ExpectedEvent& expected, const DialogEvent& recorded)
{
    const DialogEvent& e = expected.event;
    if (e.kind != recorded.kind || e.hwnd != recorded.hwnd || e.message != recorded.message)
        return false;
    if (e.kind == DialogEvent::Forced)
        return e.technique == recorded.technique;
    return e.threadId == recorded.threadId && e.topmost == recorded.topmost && e.caption == recorded.caption;
}

void PrintTo(const ExpectedEvent& e, std::ostream* os)
{
    PrintTo(e.event, os);
}

std::vector<DialogEvent> RecordedEvents()
{
    CLockGuard lock(g_lock);
    return g_events;
}

std::vector<DialogEvent> RecordedEventsFor(HWND hwnd)
{
    std::vector<DialogEvent> out;
    for (const DialogEvent& e : RecordedEvents())
        if (e.hwnd == hwnd)
            out.push_back(e);
    return out;
}

size_t RecordedBeeps()
{
    const std::vector<DialogEvent> events = RecordedEvents();
    return std::count_if(events.begin(), events.end(), [](const DialogEvent& e) { return e.kind == DialogEvent::Beep; });
}

void StartRecording()
{
    {
        CLockGuard lock(g_lock);
        g_events.clear();
    }
    SetHookActionObserverForTesting(&RecordHookAction);
    SetDialogBeepForTesting(&RecordBeep);
}

void StopRecording()
{
    SetDialogBeepForTesting(nullptr);
    SetHookActionObserverForTesting(nullptr);
}

bool IsTopmost(HWND hwnd)
{
    return (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}
