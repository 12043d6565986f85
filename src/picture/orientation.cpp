// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/orientation.h"

#include <cstring>
#include <utility>

namespace orvane::picture {
namespace {

// Where the pixel (x, y) of the upright picture comes from in the stored one, both counted
// from the top-left corner. `width` and `height` are the stored picture's.
struct Point {
    std::int64_t x;
    std::int64_t y;
};
Point storedPointOf(int orientation, std::int64_t x, std::int64_t y, std::int64_t width,
                    std::int64_t height) {
    switch (orientation) {
        case 2:
            return {width - 1 - x, y};
        case 3:
            return {width - 1 - x, height - 1 - y};
        case 4:
            return {x, height - 1 - y};
        case 5:
            return {y, x};
        case 6:
            return {y, height - 1 - x};
        case 7:
            return {width - 1 - y, height - 1 - x};
        case 8:
            return {width - 1 - y, x};
        default:
            return {x, y};
    }
}

}  // namespace

// Every mapping is affine, so the byte offset of the source pixel is too: it is computed once
// per corner direction and then stepped, with signed 64-bit offsets since the steps may be
// negative.
void ReorientRows(const std::uint8_t* stored, std::int64_t width, std::int64_t height,
                  std::int64_t decodedRows, int orientation, std::uint8_t* upright) {
    const bool turned = SwapsSides(orientation);
    const std::int64_t uprightWidth = turned ? height : width;
    const std::int64_t uprightHeight = turned ? width : height;
    const std::int64_t storedStride = StrideFor(width);
    const std::int64_t firstDecoded = (height - decodedRows) * storedStride;
    const std::int64_t uprightStride = StrideFor(uprightWidth);
    const auto offsetOf = [&](std::int64_t x, std::int64_t y) {
        const Point p = storedPointOf(orientation, x, y, width, height);
        return (height - 1 - p.y) * storedStride + 3 * p.x;  // rows lie bottom-up
    };
    const std::int64_t origin = offsetOf(0, 0);
    const std::int64_t stepX = offsetOf(1, 0) - origin;
    const std::int64_t stepY = offsetOf(0, 1) - origin;
    for (std::int64_t y = 0; y < uprightHeight; ++y) {
        std::uint8_t* target = upright + (uprightHeight - 1 - y) * uprightStride;
        std::int64_t source = origin + y * stepY;
        for (std::int64_t x = 0; x < uprightWidth; ++x, source += stepX, target += 3) {
            if (source >= firstDecoded) {
                std::memcpy(target, stored + source, 3);
            }
        }
    }
}

DibImage Upright(DibImage&& stored, int orientation) {
    if (orientation < 2 || orientation > 8) {
        return std::move(stored);
    }
    const bool turned = SwapsSides(orientation);
    DibImage image;
    image.width = turned ? stored.height : stored.width;
    image.height = turned ? stored.width : stored.height;
    image.bits = PixelBlock::Zeroed(static_cast<std::size_t>(image.imageSize()));
    ReorientRows(stored.bits.data(), stored.width, stored.height, stored.height, orientation,
                 image.bits.data());
    return image;
}

}  // namespace orvane::picture
