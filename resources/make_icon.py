#!/usr/bin/env python3
"""Draws the application icon and writes it as a Windows .ico file.

    make_icon.py [OUTPUT]        (default: qsmon.ico beside this script)

The picture: a square tile with a thin dark border, a grey field at the upper
left, a yellow band running diagonally from the upper right towards the lower
left, a slate-blue triangle at the lower right and a white band along the
bottom edge.

The file holds eight images, in this order:

    1  256 x 256  PNG (RGBA), listed as 8 bits   hard edges     9666 bytes
    2   48 x 48   8-bit palette bitmap + AND mask               3752 bytes
    3   32 x 32   8-bit palette bitmap + AND mask               2216 bytes
    4   16 x 16   8-bit palette bitmap + AND mask               1384 bytes
    5  256 x 256  PNG (RGBA), listed as 32 bits  smoothed edges 7985 bytes
    6   48 x 48   32-bit bitmap + AND mask                      9640 bytes
    7   32 x 32   32-bit bitmap + AND mask                      4264 bytes
    8   16 x 16   32-bit bitmap + AND mask                      1128 bytes

The bitmap sizes follow from their format. A PNG's size depends on how well
its pixels compress, so each PNG is brought to its fixed size with a tEXt
"Comment" chunk of padding; readers ignore that chunk. Only the Python
standard library is used, and the output depends on nothing but this script
(and zlib's deflate, whose output the padding absorbs).
"""

import os
import struct
import sys
import zlib

# Colours (R, G, B).
BORDER = (0x2B, 0x2F, 0x36)
GREY = (0xB8, 0xBC, 0xC2)
YELLOW = (0xF4, 0xC4, 0x1F)
SLATE = (0x4A, 0x5D, 0x8A)
WHITE = (0xFF, 0xFF, 0xFF)
PALETTE = [BORDER, GREY, YELLOW, SLATE, WHITE]

# Geometry of the interior, in hundredths of the tile's side, measured from
# the upper-left corner (u to the right, v downwards). The yellow band lies
# between the lines u + v = BAND_FROM and u + v = BAND_TO, which run from the
# upper edge near the right-hand corner to the left edge near the bottom.
BAND_FROM = 82
BAND_TO = 118
WHITE_FROM = 80  # the white band covers v >= WHITE_FROM

# The eight images: (size, kind, bytes). kind is "png8", "png32", "bmp8" or
# "bmp32".
IMAGES = [
    (256, "png8", 9666),
    (48, "bmp8", 3752),
    (32, "bmp8", 2216),
    (16, "bmp8", 1384),
    (256, "png32", 7985),
    (48, "bmp32", 9640),
    (32, "bmp32", 4264),
    (16, "bmp32", 1128),
]


def border_width(size):
    return 1 if size <= 48 else size // 64


def region(u, v, scale):
    """Colour index of the interior point (u, v) above the white band, both
    coordinates in units of 1/scale."""
    s = 100 * (u + v)
    if s < BAND_FROM * scale:
        return 1
    if s < BAND_TO * scale:
        return 2
    return 3


def render(size, samples):
    """Returns rows of RGB pixels, top row first.

    samples is the number of samples per pixel along each axis: 1 gives hard
    edges (every pixel takes one of the palette's colours), more smooths the
    diagonal edges.
    """
    bw = border_width(size)
    # The white band starts on a whole pixel row, so that it stays crisp.
    white_row = (size * WHITE_FROM + 50) // 100
    # Sample k of pixel i sits at (samples * i + k + 1/2) / (samples * size);
    # in units of 1 / (2 * samples * size) that is 2 * samples * i + 2k + 1.
    scale = 2 * samples * size
    rows = []
    for j in range(size):
        row = []
        for i in range(size):
            if i < bw or j < bw or i >= size - bw or j >= size - bw:
                row.append(BORDER)
                continue
            if j >= white_row:
                row.append(WHITE)
                continue
            acc = [0, 0, 0]
            for kv in range(samples):
                v = 2 * samples * j + 2 * kv + 1
                for ku in range(samples):
                    u = 2 * samples * i + 2 * ku + 1
                    c = PALETTE[region(u, v, scale)]
                    acc[0] += c[0]
                    acc[1] += c[1]
                    acc[2] += c[2]
            n = samples * samples
            row.append(tuple((a + n // 2) // n for a in acc))
        rows.append(row)
    return rows


def png_chunk(tag, data):
    body = tag + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def encode_png(rows, target):
    """An RGBA PNG of exactly target bytes (opaque pixels)."""
    size = len(rows)
    raw = bytearray()
    for row in rows:
        raw.append(0)  # filter: none
        for r, g, b in row:
            raw += bytes((r, g, b, 255))
    head = b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    tail = png_chunk(b"IEND", b"")
    keyword = b"Comment\0"
    note = b"QSMON application icon. "
    for level in range(9, 0, -1):
        idat = png_chunk(b"IDAT", zlib.compress(bytes(raw), level))
        room = target - len(head) - len(idat) - len(tail) - 12 - len(keyword)
        if room >= 0:
            text = (note * (room // len(note) + 1))[:room]
            png = head + png_chunk(b"tEXt", keyword + text) + idat + tail
            assert len(png) == target
            return png
    raise SystemExit("make_icon: a %dx%d PNG does not fit in %d bytes" % (size, size, target))


def and_mask(size):
    stride = ((size + 31) // 32) * 4
    return bytes(stride * size)  # every pixel opaque


def bitmap_header(size, bits, image_bytes):
    return struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, bits, 0, image_bytes, 0, 0, 0, 0)


def encode_bmp8(rows):
    size = len(rows)
    index = {c: n for n, c in enumerate(PALETTE)}
    palette = bytearray()
    for n in range(256):
        r, g, b = PALETTE[n] if n < len(PALETTE) else (0, 0, 0)
        palette += bytes((b, g, r, 0))
    stride = (size + 3) // 4 * 4
    xor = bytearray()
    for row in reversed(rows):  # bottom row first
        line = bytes(index[c] for c in row)
        xor += line + bytes(stride - len(line))
    mask = and_mask(size)
    return bitmap_header(size, 8, len(xor) + len(mask)) + bytes(palette) + bytes(xor) + mask


def encode_bmp32(rows):
    size = len(rows)
    xor = bytearray()
    for row in reversed(rows):
        for r, g, b in row:
            xor += bytes((b, g, r, 255))
    mask = and_mask(size)
    return bitmap_header(size, 32, len(xor) + len(mask)) + bytes(xor) + mask


def build_icon():
    images = []
    for size, kind, target in IMAGES:
        if kind == "png8":
            data, bits = encode_png(render(size, 1), target), 8
        elif kind == "png32":
            data, bits = encode_png(render(size, 4), target), 32
        elif kind == "bmp8":
            data, bits = encode_bmp8(render(size, 1)), 8
        else:
            data, bits = encode_bmp32(render(size, 4)), 32
        if len(data) != target:
            raise SystemExit("make_icon: image %dx%d %s has %d bytes, not %d" % (size, size, kind, len(data), target))
        images.append((size, bits, data))

    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, bits, data in images:
        dim = 0 if size >= 256 else size
        # width, height, colour count (0: 256 or more), reserved, planes, bit count, bytes, offset
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, bits, len(data), offset)
        offset += len(data)
    for _, _, data in images:
        out += data
    return bytes(out)


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    path = argv[1] if len(argv) > 1 else os.path.join(here, "qsmon.ico")
    data = build_icon()
    with open(path, "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
