// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/pen/working_picture.h"

#include "engine/line_art.h"
#include "engine/page_tone.h"

namespace orvane::engine {

std::vector<std::uint8_t> WorkingPicture(const picture::DibImage& picture,
                                         const PaperGeometry& geometry) {
    const auto rowBytes = 3 * static_cast<std::size_t>(geometry.workWidth);
    std::vector<std::uint8_t> working(rowBytes * static_cast<std::size_t>(geometry.workHeight));
    RowResampler resampler(picture.width, picture.height, geometry.workWidth, geometry.workHeight,
                           3, kWorkingFilter);
    RunResampler(
        resampler, [&](std::int32_t y) { return picture.pixel(0, picture.height - 1 - y); },
        [&](std::int32_t y) { return working.data() + static_cast<std::size_t>(y) * rowBytes; });
    return working;
}

std::vector<std::uint8_t> WorkingOutlines(const std::vector<std::uint8_t>& workingPicture,
                                          const PaperGeometry& geometry, std::int32_t pattern,
                                          ComponentLabeller& labeller, Kernel kernel) {
    const std::int32_t width = geometry.workWidth;
    const std::int32_t height = geometry.workHeight;
    const auto w = static_cast<std::size_t>(width);
    std::vector<std::uint8_t> outlines(w * static_cast<std::size_t>(height));
    // The untoned page (lineTone 255) has the edge values as its bytes; the filter hands them
    // out beside the page row.
    const EdgeRule rule(pattern);
    const PageTone untoned = PageTone::Toned(0, false);
    LineArtRows filter(width, height, rule, untoned, kernel);
    std::vector<std::uint8_t> pageRow(3 * w);
    for (;;) {
        while (filter.pageRowReady()) {
            filter.takePageRow(pageRow.data(), outlines.data() + filter.nextPageRow() * w);
        }
        if (!filter.needsSourceRow()) {
            break;
        }
        filter.pushSourceRow(workingPicture.data() + filter.nextSourceRow() * 3 * w);
    }
    CleanPage(outlines.data(), width, height, width, geometry.minAreaPixels, geometry.minAreaPixels,
              labeller);
    return outlines;
}

}  // namespace orvane::engine
