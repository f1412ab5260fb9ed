/*
 * Builds a live dialog from template bytes and measures it. The constructor reads the layout once,
 * straight after creation, so later changes to the window don't show in it. DefaultFontWidth
 * instead asks the control that is still alive, and the destructor ends both.
 */
#include "tapecheck/template_layout.h"

#include "resources/resource.h"

namespace {

// FALSE for each message leaves the handling to the dialog manager.
INT_PTR CALLBACK IdleDialogProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

RECT ControlRect(HWND dialog, int id)
{
    RECT rect{};
    HWND control = GetDlgItem(dialog, id);
    // Two points, so both corners are converted; a missing control leaves an all-zero rectangle.
    if (control && GetWindowRect(control, &rect))
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

}  // namespace

TemplateDialog::TemplateDialog(const TemplateBytes& bytes)
{
    if (bytes.empty())
        return;
    m_hwnd = CreateDialogIndirectParamW(GetModuleHandleW(nullptr),
                                        reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()), nullptr,
                                        IdleDialogProc, 0);
    if (!m_hwnd)
        return;
    GetWindowRect(m_hwnd, &m_layout.dialog);
    m_layout.setWidth = ControlRect(m_hwnd, IDC_SETWIDTH);
    m_layout.loadedWidth = ControlRect(m_hwnd, IDC_LOADEDWIDTH);
    m_layout.lowRemain = ControlRect(m_hwnd, IDC_LOWREMAIN);
}

TemplateDialog::~TemplateDialog()
{
    if (m_hwnd)
        DestroyWindow(m_hwnd);
}

int TemplateDialog::DefaultFontWidth(const std::wstring& text) const
{
    HWND line = m_hwnd ? GetDlgItem(m_hwnd, IDC_SETWIDTH) : nullptr;
    HDC dc = line ? GetDC(line) : nullptr;
    // One check covers no dialog, no control and no device context.
    if (!dc)
        return -1;
    SIZE extent{};
    BOOL ok = GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    ReleaseDC(line, dc);
    return ok ? static_cast<int>(extent.cx) : -1;
}
