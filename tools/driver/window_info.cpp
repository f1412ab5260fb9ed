/*
 * Reads the state of a window and its descendants and turns it into values that can be searched,
 * compared and printed. InspectWindow fills the window's own fields, then EnumChildWindows calls
 * CollectChild for each descendant, which appends to the same snapshot through a ChildWalk. The
 * lookups return pointers into the snapshot's controls, so these hold only while that snapshot
 * lives and its vector is unchanged.
 */
#include "tools/driver/window_info.h"

#include "tools/driver/text.h"

namespace qsui {

namespace {

std::wstring ClassOf(HWND hwnd)
{
    wchar_t buffer[256] = {};
    int n = ::GetClassNameW(hwnd, buffer, 256);
    // A failed call returns 0 and so gives an empty name.
    return std::wstring(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}

// The text the system keeps for the window, read without sending it a
// message: GetWindowTextLength sends WM_GETTEXTLENGTH and waits for as long
// as the window's thread takes, so a monitor thread stuck in a wait would
// hang the test instead of failing it.
std::wstring TextOf(HWND hwnd)
{
    std::wstring text(256, L'\0');
    for (;;) {
        int n = ::InternalGetWindowText(hwnd, &text[0], static_cast<int>(text.size()));
        // A window without text and a failed read look the same here: both give an empty string.
        if (n <= 0)
            return std::wstring();
        // A full buffer can't be told from a cut text: 255 characters returned for a size of 256
        // may be either, so the read is repeated with 512. At 65536 whatever was read is accepted,
        // which ends the doubling.
        if (static_cast<size_t>(n) + 1 < text.size() || text.size() >= 65536) {
            text.resize(static_cast<size_t>(n));
            return text;
        }
        text.assign(text.size() * 2, L'\0');
    }
}

std::string RectText(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) +
           "," + std::to_string(r.bottom) + ")";
}

// Passed to CollectChild through the LPARAM. It can live on the caller's stack because
// EnumChildWindows returns only after its last callback.
struct ChildWalk {
    HWND parent;
    std::vector<ControlInfo>* out;
};

BOOL CALLBACK CollectChild(HWND hwnd, LPARAM lParam)
{
    auto* walk = reinterpret_cast<ChildWalk*>(lParam);
    ControlInfo c;
    c.hwnd = hwnd;
    c.id = ::GetDlgCtrlID(hwnd);
    c.className = ClassOf(hwnd);
    c.text = TextOf(hwnd);
    c.style = static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_STYLE));
    c.exStyle = static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
    ::GetWindowRect(hwnd, &c.rect);
    // MapWindowPoints converts in place, so it works on a copy and rect keeps its screen
    // coordinates. The RECT is passed as its two corner points: with the parent's client origin at
    // (100,200), a corner at (110,230) becomes (10,30).
    c.rectInParent = c.rect;
    ::MapWindowPoints(nullptr, walk->parent, reinterpret_cast<POINT*>(&c.rectInParent), 2);
    c.visible = ::IsWindowVisible(hwnd) != FALSE;
    c.enabled = ::IsWindowEnabled(hwnd) != FALSE;
    // The other fields are read without waiting for the window's thread, but the check state needs
    // a message to it. The timeout limits that to a second for each button; when no answer comes,
    // check stays -1, as for other classes.
    if (c.IsButtonClass()) {
        DWORD_PTR state = 0;
        if (::SendMessageTimeoutW(hwnd, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 1000, &state))
            c.check = static_cast<int>(state);
    }
    walk->out->push_back(c);
    // FALSE would end the enumeration and leave the later controls out.
    return TRUE;
}

}  // namespace

bool ControlInfo::IsButtonClass() const
{
    // Case is ignored, so "BUTTON" counts as well.
    return ::CompareStringOrdinal(className.c_str(), -1, L"Button", -1, TRUE) == CSTR_EQUAL;
}

std::string ControlInfo::Describe() const
{
    std::string s = "  id " + std::to_string(id) + " " + Narrow(className) + " \"" + Narrow(text) +
                    "\" style " + Hex(style) + " at " + RectText(rectInParent);
    if (!visible)
        s += " hidden";
    if (!enabled)
        s += " disabled";
    if (check >= 0)
        s += " check " + std::to_string(check);
    return s;
}

// Ids need not be unique, so the first match in enumeration order is returned, or null when there
// is none.
const ControlInfo* WindowInfo::Control(int id) const
{
    for (const auto& c : controls)
        if (c.id == id)
            return &c;
    return nullptr;
}

// The whole text must match, case and any "&" mnemonic marks included.
const ControlInfo* WindowInfo::ControlWithText(const std::wstring& text) const
{
    for (const auto& c : controls)
        if (c.text == text)
            return &c;
    return nullptr;
}

std::vector<const ControlInfo*> WindowInfo::ControlsOfClass(const std::wstring& name) const
{
    std::vector<const ControlInfo*> out;
    for (const auto& c : controls)
        if (::CompareStringOrdinal(c.className.c_str(), -1, name.c_str(), -1, TRUE) == CSTR_EQUAL)
            out.push_back(&c);
    return out;
}

std::string WindowInfo::Describe() const
{
    if (!hwnd)
        return "(no window)";
    // Handles are printed as 32 bits, which is enough because Windows keeps only 32 significant
    // bits in a window handle, even in 64-bit programs.
    std::string s = DescribeHandle(hwnd) + " style " + Hex(style) + " exstyle " + Hex(exStyle) + " at " +
                    RectText(rect) + " owner " + Hex(static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(owner)));
    if (topmost)
        s += " topmost";
    if (foreground)
        s += " foreground";
    for (const auto& c : controls)
        s += "\n" + c.Describe();
    return s;
}

WindowInfo InspectWindow(HWND hwnd, bool withControls)
{
    WindowInfo w;
    if (!hwnd || !::IsWindow(hwnd))
        return w;
    w.hwnd = hwnd;
    w.threadId = ::GetWindowThreadProcessId(hwnd, &w.processId);
    w.caption = TextOf(hwnd);
    w.className = ClassOf(hwnd);
    w.style = static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_STYLE));
    w.exStyle = static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
    ::GetWindowRect(hwnd, &w.rect);
    ::GetClientRect(hwnd, &w.clientRect);
    w.owner = ::GetWindow(hwnd, GW_OWNER);
    w.topmost = (w.exStyle & WS_EX_TOPMOST) != 0;
    w.foreground = ::GetForegroundWindow() == hwnd;
    w.visible = ::IsWindowVisible(hwnd) != FALSE;
    w.enabled = ::IsWindowEnabled(hwnd) != FALSE;
    // Without controls no message is sent to any button, so a caller that polls isn't held up by
    // the window's thread.
    if (withControls) {
        ChildWalk walk{hwnd, &w.controls};
        ::EnumChildWindows(hwnd, CollectChild, reinterpret_cast<LPARAM>(&walk));
    }
    // The window may have gone while it was read.
    if (!::IsWindow(hwnd))
        return WindowInfo();
    return w;
}

namespace {

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool SameControl(const ControlInfo& a, const ControlInfo& b)
{
    return a.hwnd == b.hwnd && a.id == b.id && a.className == b.className && a.text == b.text &&
           a.style == b.style && a.exStyle == b.exStyle && SameRect(a.rect, b.rect) && a.visible == b.visible &&
           a.enabled == b.enabled && a.check == b.check;
}

}  // namespace

// Topmost needs no test of its own, as it is derived from exStyle. Equal control counts are
// established first, so the loop can index both lists; controls are paired by position, and a
// changed Z order therefore counts as a different state.
bool SameState(const WindowInfo& a, const WindowInfo& b)
{
    if (a.hwnd != b.hwnd || a.caption != b.caption || a.style != b.style || a.exStyle != b.exStyle ||
        !SameRect(a.rect, b.rect) || a.owner != b.owner || a.visible != b.visible || a.enabled != b.enabled ||
        a.controls.size() != b.controls.size())
        return false;
    for (size_t i = 0; i < a.controls.size(); ++i)
        if (!SameControl(a.controls[i], b.controls[i]))
            return false;
    return true;
}

std::string DescribeHandle(HWND hwnd)
{
    if (!hwnd)
        return "(none)";
    // A stale handle still prints its value, so a message can be matched with earlier ones that
    // named the window.
    if (!::IsWindow(hwnd))
        return Hex(static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(hwnd))) + " (gone)";
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    return Hex(static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(hwnd))) + " " + Narrow(ClassOf(hwnd)) +
           " \"" + Narrow(TextOf(hwnd)) + "\" pid " + std::to_string(pid) +
           (::IsWindowVisible(hwnd) ? " visible" : " hidden");
}

}  // namespace qsui
