// Owners of the GDI handles the screen tests use: each is released exactly
// once, when its owner goes out of scope.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

struct MemoryDcRelease {
    void operator()(HDC hdc) const { DeleteDC(hdc); }
};
struct ScreenDcRelease {
    void operator()(HDC hdc) const { ReleaseDC(nullptr, hdc); }
};
struct GdiObjectRelease {
    void operator()(HBITMAP object) const { DeleteObject(object); }
};

using MemoryDc = std::unique_ptr<std::remove_pointer_t<HDC>, MemoryDcRelease>;
using ScreenDc = std::unique_ptr<std::remove_pointer_t<HDC>, ScreenDcRelease>;
using OwnedBitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiObjectRelease>;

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
