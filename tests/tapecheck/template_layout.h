// Where a tape-check template puts the dialog and its width lines before
// anything widens them: the template is created, hidden, in the test program
// on the same display and with the same fonts as the monitor's.
#pragma once

#include <windows.h>

#include <string>

#include "tapecheck/program_templates.h"

struct TemplateLayout {
    RECT dialog{};       // window rectangle, screen coordinates
    RECT setWidth{};     // control 2001, dialog client coordinates
    RECT loadedWidth{};  // control 2002, dialog client coordinates
    RECT lowRemain{};    // control 2004, dialog client coordinates
};

// A hidden dialog built from a template, destroyed with the object.
class TemplateDialog {
public:
    explicit TemplateDialog(const TemplateBytes& bytes);
    ~TemplateDialog();
    TemplateDialog(const TemplateDialog&) = delete;
    TemplateDialog& operator=(const TemplateDialog&) = delete;

    bool IsCreated() const { return m_hwnd != nullptr; }
    const TemplateLayout& Layout() const { return m_layout; }

    // The width, in pixels, of text in the device context of control 2001
    // with the font that such a context has by default: how the tape check
    // measures its width lines. -1 when it cannot be measured.
    int DefaultFontWidth(const std::wstring& text) const;

private:
    HWND m_hwnd = nullptr;
    TemplateLayout m_layout;
};
