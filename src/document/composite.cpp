// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/composite.h"

#include <cstring>
#include <new>

namespace orvane::document {

// Joins two equally sized pictures into one zeroed block by plain copying, without scaling. The
// shape picks the layout, the layout fixes the size, and the size is checked before memory is
// taken.
Composite ComposePageWithPicture(const std::uint8_t* page, const std::uint8_t* picture,
                                 std::int32_t width, std::int32_t height) {
    const bool stacked = width >= height;
    // Widened to 64 bits before doubling, so that a large side cannot overflow 32 bits.
    const std::int64_t compositeWidth = stacked ? width : 2 * std::int64_t{width};
    const std::int64_t compositeHeight = stacked ? 2 * std::int64_t{height} : height;
    const std::int64_t bytes = picture::PixelBlockBytes(compositeWidth, compositeHeight);
    // A negative size must stop here: cast to size_t below, it would become a huge one.
    if (bytes < 0) {
        throw std::bad_alloc();
    }
    Composite composite{picture::PixelBlock::Zeroed(static_cast<std::size_t>(bytes)),
                        static_cast<std::int32_t>(compositeWidth),
                        static_cast<std::int32_t>(compositeHeight)};
    const auto pictureStride = static_cast<std::size_t>(picture::StrideFor(width));
    const auto pictureBytes = pictureStride * static_cast<std::size_t>(height);
    std::uint8_t* out = composite.rows.data();
    if (stacked) {
        // Rows are bottom-up: the page's rows come first in memory and make the lower half.
        std::memcpy(out, page, pictureBytes);
        // One copy does for all rows, since stacking leaves the width and so the stride unchanged.
        std::memcpy(out + pictureBytes, picture, pictureBytes);
    } else {
        // Not twice the picture's stride: at width 3, rows of 9 pixel bytes fill 12, but the
        // joined 18 fill 20.
        const auto compositeStride = static_cast<std::size_t>(picture::StrideFor(compositeWidth));
        const std::size_t rowPixels = static_cast<std::size_t>(width) * 3;
        for (std::size_t row = 0; row < static_cast<std::size_t>(height); ++row) {
            std::uint8_t* line = out + row * compositeStride;
            std::memcpy(line, picture + row * pictureStride, rowPixels);
            // Starts right after the picture's pixels; the sources' fill bytes are left out, so
            // the line's own stay zero.
            std::memcpy(line + rowPixels, page + row * pictureStride, rowPixels);
        }
    }
    return composite;
}

}  // namespace orvane::document
