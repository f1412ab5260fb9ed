/*
 * Turns a window snapshot into one line of text: the caption in corner brackets, then the visible
 * controls in snapshot order, separated by bars. The line is built as wide text and converted once
 * at the end.
 */
#include "tools/operator/dialog_text.h"

#include "tools/driver/text.h"

namespace qsop {

namespace {

bool IsCheckBox(const qsui::ControlInfo& control)
{
    // The button type is a number in the low style bits, not a set of flags, so it is masked out
    // and compared whole.
    const DWORD type = control.style & BS_TYPEMASK;
    return control.IsButtonClass() && (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
                                       type == BS_AUTO3STATE);
}

bool IsIcon(const qsui::ControlInfo& control)
{
    return ::CompareStringOrdinal(control.className.c_str(), -1, L"Static", -1, TRUE) == CSTR_EQUAL &&
           (control.style & SS_TYPEMASK) == SS_ICON;
}

bool HasArea(const RECT& r)
{
    return r.right > r.left && r.bottom > r.top;
}

// Line breaks read as " / " on one line.
std::wstring OneLine(const std::wstring& text)
{
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        // The "\r" of a pair is dropped and its "\n" writes the separator, so "a\r\nb" gives "a /
        // b", not two separators.
        if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
            continue;
        if (text[i] == L'\r' || text[i] == L'\n')
            out += L" / ";
        else
            out += text[i];
    }
    return out;
}

// "&&" reads as "&"; any other "&" only marks the mnemonic.
std::wstring WithoutMnemonic(const std::wstring& text)
{
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Skips the mark and copies what follows: "Save && &Exit" becomes "Save & Exit". An "&" at
        // the very end is kept.
        if (text[i] == L'&' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

std::wstring PartFor(const qsui::ControlInfo& control)
{
    // Check boxes are of the Button class too, so they must be tested first. Any state but
    // BST_CHECKED, an unread one included, shows as "[ ]".
    if (IsCheckBox(control))
        return (control.check == BST_CHECKED ? L"[x] " : L"[ ] ") + WithoutMnemonic(control.text);
    if (control.IsButtonClass())
        return L"[" + WithoutMnemonic(control.text) + L"]" + (control.enabled ? L"" : L" disabled");
    return OneLine(control.text);
}

}  // namespace

std::string DescribeForOperator(const qsui::WindowInfo& window)
{
    std::wstring line = L"\x300C" + window.caption + L"\x300D";
    bool first = true;
    for (const qsui::ControlInfo& control : window.controls) {
        if (!control.visible || !HasArea(control.rect) || IsIcon(control))
            continue;
        // A check box without text still has a state to show.
        if (control.text.empty() && !IsCheckBox(control))
            continue;
        line += first ? L" " : L" | ";
        line += PartFor(control);
        first = false;
    }
    return qsui::Narrow(line);
}

std::string ControlName(const qsui::WindowInfo& window, int id)
{
    const qsui::ControlInfo* control = window.Control(id);
    // Without a usable text the id is given, as in "control 7".
    if (!control || control->text.empty())
        return "control " + std::to_string(id);
    return qsui::Narrow(WithoutMnemonic(control->text));
}

}  // namespace qsop
