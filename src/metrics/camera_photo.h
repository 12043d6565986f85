// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Photographs made from small pictures, as a camera would have taken them, for measuring pages
// on photographs of any size: the picture enlarged bilinearly, given a fine grain of noise, so
// that the result has a camera picture's smooth areas, edges and texture rather than flat
// blocks, and encoded as a camera encodes it (JPEG quality 90, chroma at half resolution both
// ways, 4:2:0). The same arguments give the same bytes on every machine.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "picture/dib.h"

namespace orvane::metrics {

// The JPEG file of `small` (rows bottom-up, as held) enlarged to width × height with the grain
// of `seed`. Sizes from 1 to 65500. Returns nothing, with the reason in `error`, when libjpeg
// fails. Throws std::bad_alloc.
std::optional<std::vector<std::uint8_t>> CameraPhotoJpeg(const picture::DibImage& small,
                                                         std::int32_t width, std::int32_t height,
                                                         std::uint32_t seed,
                                                         std::string* error = nullptr);

}  // namespace orvane::metrics
