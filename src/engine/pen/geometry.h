// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sizes of a page made for paper: the sheet, the picture fitted on it at the print's
// resolution, the working size the outlines are found at, and the cleaning sizes.

#include <cstdint>

#include "engine/pen_settings.h"

namespace orvane::engine {

// A working pixel's side as a share of the line width, and the finest working pixel, in mm.
// The outline rule finds a picture's edges at the working size; the strokes then draw them at
// the width chosen, so the working pixel sets how much detail the page keeps, not how wide its
// lines are. Finer working pixels see the grain and texture of a photograph more than its
// shapes: the rule breaks them into short strokes that change with the picture's resolution
// (at 0.4 mm the page of a 2-megapixel photo and the page of the same photo at half its size
// had 0.71 of their ink in common, at 0.6 mm 0.80), and soft pictures give next to no edges.
inline constexpr double kWorkingPixelPerLine = 0.5;
inline constexpr double kFinestWorkPixelMm = 0.6;

// The sizes of the page of a `pictureWidth` × `pictureHeight` picture (both positive). Settings
// out of range are taken as the nearest value in range (a width that is not a number as the
// default).
struct PenGeometry {
    // The sheet at 300 dpi, turned as the settings say; by default like the picture: a
    // landscape picture lies on a landscape sheet.
    std::int32_t sheetWidth = 0;
    std::int32_t sheetHeight = 0;
    // The page: the picture fitted on the sheet as a print fits it (PrintPageRect), at 300 dpi.
    std::int32_t pageWidth = 0;
    std::int32_t pageHeight = 0;
    // The working size and a working pixel's side on paper.
    std::int32_t workWidth = 0;
    std::int32_t workHeight = 0;
    double workPixelMm = 0.0;
    // The line width in the page's pixels.
    double lineWidth = 0.0;
    // Ink areas and paper holes of fewer working pixels than this are cleaned away, and centre
    // lines of fewer pixels than minCentrePixels (at least 2), whose strokes would cover less
    // than the speck size or be a dot.
    std::int64_t minAreaPixels = 0;
    std::int64_t minCentrePixels = 0;
    bool operator==(const PenGeometry&) const = default;
};
PenGeometry PenGeometryOf(std::int32_t pictureWidth, std::int32_t pictureHeight,
                          const PenSettings& settings);

}  // namespace orvane::engine
