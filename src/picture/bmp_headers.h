// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two headers of a BMP file, as the reader decodes them and the writer encodes them.

#include <cstddef>
#include <cstdint>

namespace orvane::picture {

// BITMAPFILEHEADER: 14 bytes, little-endian, packed.
struct BitmapFileHeader {
    std::uint16_t bfType = 0;
    std::uint32_t bfSize = 0;
    std::uint16_t bfReserved1 = 0;
    std::uint16_t bfReserved2 = 0;
    std::uint32_t bfOffBits = 0;

    static constexpr std::size_t kBytes = 14;
    static constexpr std::uint16_t kMagicBM = 0x4D42;  // the two bytes "BM"
    static BitmapFileHeader Decode(const std::uint8_t* bytes);
    void Encode(std::uint8_t* bytes) const;
    // The header of a 24-bit BMP file with a 54-byte header and `imageSize` bytes of rows.
    static BitmapFileHeader For24Bit(std::uint32_t imageSize);
    bool operator==(const BitmapFileHeader&) const = default;
};

// BITMAPINFOHEADER: 40 bytes, little-endian.
struct BitmapInfoHeader {
    std::uint32_t biSize = 0;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;
    std::uint16_t biPlanes = 0;
    std::uint16_t biBitCount = 0;
    std::uint32_t biCompression = 0;
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;

    static constexpr std::size_t kBytes = 40;
    static BitmapInfoHeader Decode(const std::uint8_t* bytes);
    void Encode(std::uint8_t* bytes) const;
    bool operator==(const BitmapInfoHeader&) const = default;
};

// The header that the program builds for a picture it makes its own rows for: 40-byte
// header, 24 bits, uncompressed, positive height (bottom-up), 2834 pixels per metre (72 dpi).
BitmapInfoHeader FillInfoHeader(std::int32_t width, std::int32_t height);

}  // namespace orvane::picture
