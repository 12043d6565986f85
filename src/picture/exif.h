// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The EXIF orientation tag of a JPEG file's APP1 block.

#include <cstddef>
#include <cstdint>

namespace orvane::picture {

// Returns the orientation (1 to 8) recorded in the contents of an APP1 marker (starting with
// "Exif\0\0"), or 1 when the block holds none or is malformed. Both byte orders are read; no
// byte outside [data, data + size) is touched.
int ExifOrientation(const std::uint8_t* data, std::size_t size);

}  // namespace orvane::picture
