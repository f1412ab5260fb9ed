#include "tools/driver/png_file.h"

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

const std::array<uint32_t, 256>& CrcTable()
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0)
{
    crc = ~crc;
    for (size_t n = 0; n < size; ++n)
        crc = CrcTable()[(crc ^ data[n]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void PutBig32(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value >> 24));
    out.push_back(uint8_t(value >> 16));
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

void PutChunk(std::vector<uint8_t>& out, const char* tag, const std::vector<uint8_t>& body)
{
    PutBig32(out, static_cast<uint32_t>(body.size()));
    const size_t start = out.size();
    out.insert(out.end(), tag, tag + 4);
    out.insert(out.end(), body.begin(), body.end());
    PutBig32(out, Crc32(out.data() + start, out.size() - start));
}

uint8_t Paeth(int left, int up, int upLeft)
{
    const int estimate = left + up - upLeft;
    const int toLeft = std::abs(estimate - left), toUp = std::abs(estimate - up), toUpLeft = std::abs(estimate - upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft)
        return static_cast<uint8_t>(left);
    return static_cast<uint8_t>(toUp <= toUpLeft ? up : upLeft);
}

// One row filtered the five ways of PNG; the one whose bytes, read as
// signed, sum to the least is kept, as most encoders choose.
void AppendFilteredRow(std::vector<uint8_t>& out, const uint8_t* row, const uint8_t* previous, size_t size)
{
    constexpr size_t kPixel = 3;
    std::vector<uint8_t> best;
    uint64_t bestCost = UINT64_MAX;
    std::vector<uint8_t> filtered(size + 1);
    for (uint8_t filter = 0; filter < 5; ++filter) {
        filtered[0] = filter;
        uint64_t cost = 0;
        for (size_t i = 0; i < size; ++i) {
            const int left = i >= kPixel ? row[i - kPixel] : 0;
            const int up = previous ? previous[i] : 0;
            const int upLeft = previous && i >= kPixel ? previous[i - kPixel] : 0;
            int predicted = 0;
            switch (filter) {
            case 1: predicted = left; break;
            case 2: predicted = up; break;
            case 3: predicted = (left + up) / 2; break;
            case 4: predicted = Paeth(left, up, upLeft); break;
            default: break;
            }
            const uint8_t byte = static_cast<uint8_t>(row[i] - predicted);
            filtered[i + 1] = byte;
            cost += byte < 128 ? byte : 256 - byte;
        }
        if (cost < bestCost) {
            bestCost = cost;
            best = filtered;
        }
    }
    out.insert(out.end(), best.begin(), best.end());
}

// The zlib stream of the filtered rows, compressed as tightly as zlib can;
// empty when zlib fails.
std::vector<uint8_t> Compressed(const std::vector<uint8_t>& raw)
{
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> out(size);
    if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

}  // namespace

bool WritePngFile(const std::wstring& path, const PixelImage& image)
{
    const size_t rowSize = 3 * size_t(image.width);
    std::vector<uint8_t> rows[2] = {std::vector<uint8_t>(rowSize), std::vector<uint8_t>(rowSize)};
    std::vector<uint8_t> raw;
    raw.reserve(size_t(image.height) * (1 + rowSize));
    for (int y = 0; y < image.height; ++y) {
        std::vector<uint8_t>& row = rows[y % 2];
        for (int x = 0; x < image.width; ++x) {
            const uint32_t p = image.At(x, y);
            row[3 * size_t(x)] = uint8_t(p >> 16);
            row[3 * size_t(x) + 1] = uint8_t(p >> 8);
            row[3 * size_t(x) + 2] = uint8_t(p);
        }
        AppendFilteredRow(raw, row.data(), y > 0 ? rows[(y + 1) % 2].data() : nullptr, rowSize);
    }
    const std::vector<uint8_t> data = Compressed(raw);
    if (data.empty())
        return false;
    std::vector<uint8_t> header;
    PutBig32(header, static_cast<uint32_t>(image.width));
    PutBig32(header, static_cast<uint32_t>(image.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits a sample, RGB

    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", data);
    PutChunk(file, "IEND", {});

    std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out.flush());
}
