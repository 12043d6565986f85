// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Measures of a coloring page as it comes out on paper: how many specks of ink it has, how
// wide its lines are, how much of it is ink, and how well two pages agree.
//
// Every measure is taken on the page fitted to kFitLongSide pixels on its longer side (an A4
// sheet at 150 dpi) by area averaging and thresholded: a pixel whose luma is below 128 is ink.
// So pages of any resolution are measured alike, as they would look printed on the same sheet.

#include <cstdint>
#include <vector>

#include "picture/dib.h"

namespace orvane::metrics {

inline constexpr std::int32_t kFitLongSide = 1754;
// Ink areas of fewer pixels than this (at 150 dpi, about 0.34 mm²) count as specks.
inline constexpr std::int64_t kSpeckPixels = 12;

// A page fitted for measuring: one byte a pixel, 1 for ink and 0 for paper, rows top first.
struct InkMap {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> ink;
};

// The size a page of `width` × `height` is fitted to: kFitLongSide on its longer side, the
// other side in proportion, rounded, at least 1.
struct FitSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};
FitSize FittedSize(std::int32_t width, std::int32_t height);

// `page` (any size) resampled by area averaging to `size` and thresholded. Throws
// std::bad_alloc.
InkMap FitPage(const picture::DibImage& page, FitSize size);
InkMap FitPage(const picture::DibImage& page);

struct PageMeasures {
    std::int64_t inkPixels = 0;
    std::int64_t specks = 0;          // 8-connected ink areas of fewer than kSpeckPixels pixels
    std::int64_t skeletonPixels = 0;  // ink pixels left by Zhang–Suen thinning
    double lineWidth = 0.0;           // inkPixels / skeletonPixels, 0 without ink
    double inkShare = 0.0;            // inkPixels / all pixels
};
PageMeasures Measure(const InkMap& map);

// Zhang–Suen thinning in place: ink (1) is peeled from the outside, in two alternating
// sub-steps, until every line is one pixel wide and 8-connected.
void ThinToSkeleton(InkMap& map);

// Pixels that are ink on both maps divided by pixels that are ink on either (1 when neither
// has ink). The maps must have the same size.
double Agreement(const InkMap& a, const InkMap& b);

}  // namespace orvane::metrics
