// What an operator can see of a window and its controls, read from another
// process: a snapshot taken at one moment.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace qsui {

struct ControlInfo {
    HWND hwnd = nullptr;
    int id = 0;
    std::wstring className;
    std::wstring text;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{};          // screen coordinates
    RECT rectInParent{};  // in the client area of the window inspected
    bool visible = false;
    bool enabled = false;
    int check = -1;       // BST_* of a button; -1 for other classes

    bool IsButtonClass() const;
    std::string Describe() const;
};

struct WindowInfo {
    HWND hwnd = nullptr;
    DWORD processId = 0;
    DWORD threadId = 0;
    std::wstring caption;
    std::wstring className;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{};          // screen coordinates
    RECT clientRect{};    // client area, in client coordinates
    HWND owner = nullptr; // GW_OWNER
    bool topmost = false;
    bool foreground = false;
    bool visible = false;
    bool enabled = false;
    std::vector<ControlInfo> controls;  // every descendant, in Z order

    bool Exists() const { return hwnd != nullptr; }
    const ControlInfo* Control(int id) const;
    const ControlInfo* ControlWithText(const std::wstring& text) const;
    // Controls of the given class ("Button", "Static", ...).
    std::vector<const ControlInfo*> ControlsOfClass(const std::wstring& className) const;
    // One line for the window, then one line per control.
    std::string Describe() const;
};

// Reads the window's state now. A handle that is no longer a window gives a
// WindowInfo with hwnd null.
WindowInfo InspectWindow(HWND hwnd, bool withControls = true);

// The two snapshots show the same window in the same state, controls
// included (the foreground flag aside).
bool SameState(const WindowInfo& a, const WindowInfo& b);

// Short description of a handle: class, caption, process and visibility.
std::string DescribeHandle(HWND hwnd);

}  // namespace qsui
