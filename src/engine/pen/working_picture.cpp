// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/pen/working_picture.h"

#include "engine/pen/closing.h"

namespace orvane::engine {

// Resamples a picture to the working size as packed rows and hands such a buffer to the outline
// search, both sized by the geometry.
std::vector<std::uint8_t> WorkingPicture(const picture::DibImage& picture,
                                         const PenGeometry& geometry) {
    // Rows are packed: a width of 5 gives 15 bytes, not a padded 16.
    const auto rowBytes = 3 * static_cast<std::size_t>(geometry.workWidth);
    std::vector<std::uint8_t> working(rowBytes * static_cast<std::size_t>(geometry.workHeight));
    RowResampler resampler(picture.width, picture.height, geometry.workWidth, geometry.workHeight,
                           3, kWorkingFilter);
    // Rows are requested top first but stored bottom first: with height 100, y = 0 reads memory
    // row 99.
    RunResampler(
        resampler, [&](std::int32_t y) { return picture.pixel(0, picture.height - 1 - y); },
        [&](std::int32_t y) { return working.data() + static_cast<std::size_t>(y) * rowBytes; });
    return working;
}

std::vector<std::uint8_t> WorkingOutlines(const std::vector<std::uint8_t>& workingPicture,
                                          const PenGeometry& geometry, std::int32_t pattern,
                                          ComponentLabeller& labeller) {
    // Only the bare pointer goes on, so the buffer must come from this same geometry.
    return ClosedOutlines(workingPicture.data(), geometry.workWidth, geometry.workHeight, pattern,
                          ClosingSizesFor(geometry.workPixelMm), labeller);
}

}  // namespace orvane::engine
