// Owners of the GDI handles the screen tests and the test runner use (CScopedHandle,
// base/handle.h): each is released exactly once, when its owner goes out of
// scope.
#pragma once

#include <windows.h>

#include "base/handle.h"

struct CMemoryDcTraits : CNullIsNone<HDC> {
    static void Release(HDC hdc) { DeleteDC(hdc); }
};
struct CScreenDcTraits : CNullIsNone<HDC> {
    static void Release(HDC hdc) { ReleaseDC(nullptr, hdc); }
};
struct CBitmapTraits : CNullIsNone<HBITMAP> {
    static void Release(HBITMAP object) { DeleteObject(object); }
};
struct CFontTraits : CNullIsNone<HFONT> {
    static void Release(HFONT object) { DeleteObject(object); }
};

using MemoryDc = CScopedHandle<CMemoryDcTraits>;
using ScreenDc = CScopedHandle<CScreenDcTraits>;
using OwnedBitmap = CScopedHandle<CBitmapTraits>;
using OwnedFont = CScopedHandle<CFontTraits>;

// Selects an object into a DC for the lifetime of the guard.
class CSelectGuard {
public:
    CSelectGuard(HDC hdc, HGDIOBJ object) : m_hdc(hdc), m_old(SelectObject(hdc, object)) {}
    ~CSelectGuard()
    {
        if (m_old)
            SelectObject(m_hdc, m_old);
    }
    CSelectGuard(const CSelectGuard&) = delete;
    CSelectGuard& operator=(const CSelectGuard&) = delete;

private:
    HDC m_hdc;
    HGDIOBJ m_old;
};
