#include "tools/driver/operator_input.h"

#include "tools/driver/text.h"
#include "tools/driver/wait.h"
#include "tools/driver/window_info.h"
#include "tools/driver/window_search.h"

namespace qsui {

namespace {

// Key message flags (lParam).
constexpr LPARAM kAltDown = 1 << 29;
constexpr LPARAM kWasDown = 1 << 30;
constexpr LPARAM kReleased = static_cast<LPARAM>(1u << 31);

LPARAM KeyData(UINT vk, LPARAM flags)
{
    LPARAM scan = static_cast<LPARAM>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) & 0xFF;
    return 1 | (scan << 16) | flags;
}

struct KeyMessage {
    UINT message;
    UINT vk;
    LPARAM flags;
};

Outcome PostKeys(HWND dialog, const KeyMessage* keys, size_t count, const char* what)
{
    if (!::IsWindow(dialog))
        return Outcome::Failure(std::string("no window to press ") + what + " in");
    Outcome ready = WaitForSettled(dialog, kWindowWaitMs, nullptr);
    if (!ready)
        return ready;
    HWND target = FocusedWindow(dialog);
    for (size_t i = 0; i < count; ++i) {
        if (::PostMessageW(target, keys[i].message, keys[i].vk, KeyData(keys[i].vk, keys[i].flags)))
            continue;
        // The dialog's thread runs alongside: a key down may already have
        // closed the dialog, and the key up then finds no window, as it
        // would on a keyboard. The post can fail while the window is still
        // on its way out, so its going is waited for.
        const std::string error = LastErrorText();
        if (i > 0 && WaitForGone(target, kShortWaitMs))
            return Outcome::Success();
        return Outcome::Failure(std::string("could not post ") + what + " to " + DescribeHandle(target) + ": " +
                                error);
    }
    return Outcome::Success();
}

Outcome PressKey(HWND dialog, UINT vk, const char* what)
{
    const KeyMessage keys[] = {
        {WM_KEYDOWN, vk, 0},
        {WM_KEYUP, vk, kWasDown | kReleased},
    };
    return PostKeys(dialog, keys, 2, what);
}

}  // namespace

HWND FocusedWindow(HWND dialog)
{
    DWORD thread = ::GetWindowThreadProcessId(dialog, nullptr);
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (thread && ::GetGUIThreadInfo(thread, &info) && info.hwndFocus &&
        (info.hwndFocus == dialog || ::IsChild(dialog, info.hwndFocus)))
        return info.hwndFocus;
    return dialog;
}

Outcome ClickButton(HWND dialog, int id)
{
    if (!::IsWindow(dialog))
        return Outcome::Failure("no window to press button " + std::to_string(id) + " in");
    WindowInfo w;
    Outcome ready = WaitForSettled(dialog, kWindowWaitMs, &w);
    if (!ready)
        return ready;
    const ControlInfo* button = w.Control(id);
    if (!button || !button->IsButtonClass())
        return Outcome::Failure("no button with id " + std::to_string(id) + " in " + w.Describe());
    if (!button->visible || !button->enabled)
        return Outcome::Failure("button " + std::to_string(id) + " cannot be pressed: " + button->Describe());
    if (!::PostMessageW(button->hwnd, BM_CLICK, 0, 0))
        return Outcome::Failure("could not post BM_CLICK: " + LastErrorText());
    return Outcome::Success();
}

Outcome SetCheckBox(HWND dialog, int id, bool checked)
{
    const int wanted = checked ? BST_CHECKED : BST_UNCHECKED;
    WindowInfo w;
    Outcome ready = WaitForSettled(dialog, kWindowWaitMs, &w);
    if (!ready)
        return ready;
    const ControlInfo* box = w.Control(id);
    if (!box || box->check < 0)
        return Outcome::Failure("no check box with id " + std::to_string(id) + " in " + w.Describe());
    if (box->check != wanted) {
        Outcome clicked = ClickButton(dialog, id);
        if (!clicked)
            return clicked;
        // The click has been handled once the dialog is idle again.
        Outcome idle = WaitForIdle(dialog, kWindowWaitMs);
        if (!idle)
            return idle;
        w = InspectWindow(dialog);
        box = w.Control(id);
    }
    if (box && box->check == wanted)
        return Outcome::Success();
    return Outcome::Failure("check box " + std::to_string(id) + " did not become " + (checked ? "ticked" : "clear") +
                            ": " + w.Describe());
}

Outcome PressEnter(HWND dialog)
{
    return PressKey(dialog, VK_RETURN, "Enter");
}

Outcome PressEscape(HWND dialog)
{
    return PressKey(dialog, VK_ESCAPE, "Esc");
}

Outcome PressF1(HWND dialog)
{
    return PressKey(dialog, VK_F1, "F1");
}

Outcome PressAltF4(HWND dialog)
{
    const KeyMessage keys[] = {
        {WM_SYSKEYDOWN, VK_MENU, kAltDown},
        {WM_SYSKEYDOWN, VK_F4, kAltDown},
        {WM_SYSKEYUP, VK_F4, kAltDown | kWasDown | kReleased},
        {WM_KEYUP, VK_MENU, kWasDown | kReleased},
    };
    return PostKeys(dialog, keys, 4, "Alt+F4");
}

Outcome TypeAltF4()
{
    INPUT inputs[4] = {};
    const WORD keys[4] = {VK_MENU, VK_F4, VK_F4, VK_MENU};
    for (int i = 0; i < 4; ++i) {
        inputs[i].type = INPUT_KEYBOARD;
        inputs[i].ki.wVk = keys[i];
        inputs[i].ki.wScan = static_cast<WORD>(::MapVirtualKeyW(keys[i], MAPVK_VK_TO_VSC));
        inputs[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
    }
    if (::SendInput(4, inputs, sizeof(INPUT)) != 4)
        return Outcome::Failure("SendInput failed: " + LastErrorText());
    return Outcome::Success();
}

Outcome ClickAtScreenPoint(POINT point)
{
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    if (width <= 1 || height <= 1)
        return Outcome::Failure("no screen to click on");
    INPUT inputs[3] = {};
    const DWORD flags[3] = {MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
    for (int i = 0; i < 3; ++i) {
        inputs[i].type = INPUT_MOUSE;
        inputs[i].mi.dx = static_cast<LONG>(MulDiv(point.x, 65535, width - 1));
        inputs[i].mi.dy = static_cast<LONG>(MulDiv(point.y, 65535, height - 1));
        inputs[i].mi.dwFlags = flags[i] | MOUSEEVENTF_ABSOLUTE;
    }
    if (::SendInput(3, inputs, sizeof(INPUT)) != 3)
        return Outcome::Failure("SendInput failed: " + LastErrorText());
    return Outcome::Success();
}

}  // namespace qsui
