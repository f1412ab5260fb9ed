// Writes 32-bit pixels as a PNG file: 8-bit RGB (the pictures are of
// windows, opaque), each row filtered the way that suits it, deflated by
// zlib at its best compression.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// Pixels top row first, each 0xAARRGGBB as a DIB section holds them.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// Returns false when the file cannot be written. Alpha is left out.
bool WritePngFile(const std::wstring& path, const PixelImage& image);
