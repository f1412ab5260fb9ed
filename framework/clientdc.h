// The device context of a window's client area, released at the end of the
// scope.
//
//   CClientDC dc(&m_stSetWidth);
//   SIZE size;
//   if (dc.GetTextExtent(text, &size)) ...
#pragma once

#include <windows.h>

#include <string>

#include "framework/wnd.h"

class CClientDC {
public:
    explicit CClientDC(const CWnd* pWnd) : m_hWnd(pWnd ? pWnd->GetSafeHwnd() : nullptr), m_hDC(::GetDC(m_hWnd)) {}
    ~CClientDC()
    {
        if (m_hDC)
            ::ReleaseDC(m_hWnd, m_hDC);
    }
    CClientDC(const CClientDC&) = delete;
    CClientDC& operator=(const CClientDC&) = delete;

    HDC GetSafeHdc() const { return m_hDC; }

    // The size of text in the font currently selected into the context.
    BOOL GetTextExtent(const std::wstring& text, SIZE* pSize) const
    {
        return m_hDC && ::GetTextExtentPoint32W(m_hDC, text.c_str(), static_cast<int>(text.size()), pSize);
    }

private:
    HWND m_hWnd;
    HDC m_hDC;
};
