/*
 * Builds the whole PNG file in memory and writes it in one go. The pixels become rows of RGBA
 * bytes, the rows go into a zlib stream, and each chunk gets its length in front and its CRC
 * behind. PNG's own numbers are big-endian, while the lengths inside the deflate blocks are
 * little-endian.
 */
#include "support/ui/png_file.h"

#include <array>
#include <filesystem>
#include <fstream>

namespace {

const std::array<uint32_t, 256>& CrcTable()
{
    // Each entry is the remainder for one byte value, worked out bit by bit; the table is built
    // once, on first use.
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
    // The CRC covers the tag and the body but not the length, so the start is marked after the
    // length.
    const size_t start = out.size();
    out.insert(out.end(), tag, tag + 4);
    out.insert(out.end(), body.begin(), body.end());
    PutBig32(out, Crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& raw)
{
    std::vector<uint8_t> out = {0x78, 0x01};
    size_t offset = 0;
    // A stored block holds at most 65535 bytes: 70000 bytes become blocks of 65535 and 4465, and
    // only the second is flagged as last. The body runs at least once, so empty input still gets
    // the final block that deflate requires.
    do {
        const size_t chunk = raw.size() - offset < 65535 ? raw.size() - offset : 65535;
        const bool last = offset + chunk == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(uint8_t(chunk));
        out.push_back(uint8_t(chunk >> 8));
        out.push_back(uint8_t(~chunk));
        out.push_back(uint8_t(~chunk >> 8));
        out.insert(out.end(), raw.begin() + offset, raw.begin() + offset + chunk);
        offset += chunk;
    } while (offset < raw.size());
    // Adler-32 of the uncompressed bytes. A single byte 5 gives a = 6 and b = 6, stored as
    // 0x00060006.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBig32(out, (b << 16) | a);
    return out;
}

}  // namespace

bool WritePngFile(const std::wstring& path, const PixelImage& image)
{
    std::vector<uint8_t> raw;
    raw.reserve(size_t(image.height) * (1 + 4 * size_t(image.width)));
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < image.width; ++x) {
            const uint32_t p = image.At(x, y);
            raw.push_back(uint8_t(p >> 16));
            raw.push_back(uint8_t(p >> 8));
            raw.push_back(uint8_t(p));
            raw.push_back(0xFF);
        }
    }
    std::vector<uint8_t> header;
    PutBig32(header, static_cast<uint32_t>(image.width));
    PutBig32(header, static_cast<uint32_t>(image.height));
    // Bit depth 8 and colour type 6 (RGBA), then the standard compression and filter methods and
    // no interlacing.
    header.insert(header.end(), {8, 6, 0, 0, 0});

    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", StoredZlib(raw));
    PutChunk(file, "IEND", {});

    std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    // The flush brings out buffered write errors, and a failed open leaves the stream in error
    // too, so this one test covers all steps.
    return static_cast<bool>(out.flush());
}
