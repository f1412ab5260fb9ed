/*
 * Copies a window's rectangle from the screen into a 32-bit memory bitmap and from there into the
 * caller's image, which is touched only after every earlier step has succeeded.
 */
#include "tools/driver/window_capture.h"

#include <cstring>

#include "tools/driver/gdi_handles.h"

bool CaptureWindow(HWND hwnd, PixelImage& image)
{
    RECT rect;
    if (!GetWindowRect(hwnd, &rect))
        return false;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0)
        return false;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    ScreenDc screen(GetDC(nullptr));
    MemoryDc dc(CreateCompatibleDC(nullptr));
    if (!screen || !dc)
        return false;
    OwnedBitmap bitmap(CreateDIBSection(dc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits)
        return false;
    {
        CSelectGuard select(dc.Get(), bitmap.Get());
        if (!BitBlt(dc.Get(), 0, 0, width, height, screen.Get(), rect.left, rect.top, SRCCOPY))
            return false;
        // GDI may batch its drawing, so the copy must be flushed before memcpy reads the bits
        // directly.
        GdiFlush();
    }
    image.width = width;
    image.height = height;
    // Rows of 32-bit pixels need no padding, so the bitmap is one block of width * height values.
    image.pixels.resize(size_t(width) * height);
    std::memcpy(image.pixels.data(), bits, image.pixels.size() * sizeof(uint32_t));
    return true;
}
