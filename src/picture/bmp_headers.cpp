// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/bmp_headers.h"

namespace orvane::picture {
namespace {

// Converts the two BMP headers between structs and little-endian bytes, and builds the headers for
// 24-bit pictures. Fields move one at a time at fixed offsets, so neither struct padding nor the
// host's byte order reaches the file. Nothing here checks lengths: callers supply 14 bytes for the
// file header and 40 for the info header.
std::uint16_t get16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t get32(const std::uint8_t* p) {
    // Each byte is widened to unsigned before its shift; as a promoted int, p[3] << 24 could reach
    // the sign bit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
void put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        // Lowest byte first: 54 is stored as 36 00 00 00 in hex.
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

}  // namespace

BitmapFileHeader BitmapFileHeader::Decode(const std::uint8_t* b) {
    // The values are matched to fields by declaration order, so the struct's fields must keep
    // theirs.
    return {get16(b), get32(b + 2), get16(b + 6), get16(b + 8), get32(b + 10)};
}

void BitmapFileHeader::Encode(std::uint8_t* b) const {
    put16(b, bfType);
    put32(b + 2, bfSize);
    put16(b + 6, bfReserved1);
    put16(b + 8, bfReserved2);
    put32(b + 10, bfOffBits);
}

BitmapFileHeader BitmapFileHeader::For24Bit(std::uint32_t imageSize) {
    // 54 is 14 + 40, both headers; 16 bytes of rows give a bfSize of 70.
    return {kMagicBM, imageSize + 54u, 0, 0, 54u};
}

BitmapInfoHeader BitmapInfoHeader::Decode(const std::uint8_t* b) {
    BitmapInfoHeader h;
    h.biSize = get32(b);
    h.biWidth = static_cast<std::int32_t>(get32(b + 4));
    // Height is signed because a negative one marks top-down rows: bytes FE FF FF FF give -2.
    h.biHeight = static_cast<std::int32_t>(get32(b + 8));
    h.biPlanes = get16(b + 12);
    h.biBitCount = get16(b + 14);
    h.biCompression = get32(b + 16);
    h.biSizeImage = get32(b + 20);
    h.biXPelsPerMeter = static_cast<std::int32_t>(get32(b + 24));
    h.biYPelsPerMeter = static_cast<std::int32_t>(get32(b + 28));
    h.biClrUsed = get32(b + 32);
    h.biClrImportant = get32(b + 36);
    return h;
}

void BitmapInfoHeader::Encode(std::uint8_t* b) const {
    put32(b, biSize);
    put32(b + 4, static_cast<std::uint32_t>(biWidth));
    put32(b + 8, static_cast<std::uint32_t>(biHeight));
    put16(b + 12, biPlanes);
    put16(b + 14, biBitCount);
    put32(b + 16, biCompression);
    put32(b + 20, biSizeImage);
    put32(b + 24, static_cast<std::uint32_t>(biXPelsPerMeter));
    put32(b + 28, static_cast<std::uint32_t>(biYPelsPerMeter));
    put32(b + 32, biClrUsed);
    put32(b + 36, biClrImportant);
}

BitmapInfoHeader FillInfoHeader(std::int32_t width, std::int32_t height) {
    BitmapInfoHeader h;
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biCompression = 0;
    // Zero is valid for uncompressed rows, whose size follows from width, height and depth.
    h.biSizeImage = 0;
    h.biXPelsPerMeter = 2834;
    h.biYPelsPerMeter = 2834;
    h.biClrUsed = 0;
    h.biClrImportant = 0;
    return h;
}

}  // namespace orvane::picture
