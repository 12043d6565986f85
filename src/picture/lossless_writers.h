// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lossless page files for the converter: 24-bit BMP and 8-bit RGB PNG.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "picture/picture_result.h"

namespace orvane::picture {

// Both take `height` rows of `width` pixels, bottom-up, StrideFor(width) bytes each, blue,
// green, red, and write atomically (a temporary file renamed over the target when complete).

// A 24-bit BMP file: the 14-byte file header of BitmapFileHeader::For24Bit, the 40-byte info
// header of FillInfoHeader, then the rows with their fill bytes zero. With `dotsPerInch`
// (positive), the header's pixels per metre say that density, rounded; without, they stay
// FillInfoHeader's 72 dots per inch.
WriteResult WriteBmpFile(const std::filesystem::path& path, const std::uint8_t* rows,
                         std::int32_t width, std::int32_t height,
                         std::optional<std::int32_t> dotsPerInch = std::nullopt);

// A PNG file of 8-bit RGB, no interlace. With `dotsPerInch` (positive), a pHYs chunk gives that
// density in pixels per metre, rounded; without, the file says nothing of its size.
WriteResult WritePngFile(const std::filesystem::path& path, const std::uint8_t* rows,
                         std::int32_t width, std::int32_t height,
                         std::optional<std::int32_t> dotsPerInch = std::nullopt);

}  // namespace orvane::picture
