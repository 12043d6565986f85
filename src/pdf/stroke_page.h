// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A page drawn with strokes, as its vector forms hold it: an SVG file (svg_page.h) and a sheet
// of a PDF file (PdfBook::addSheet). Both draw the same lines of the same width and tone as
// the raster page, so that all three show one page.

#include <cstdint>

#include "base/strokes.h"

namespace orvane::pdf {

// The share of the toned strokes in a colorized page: each of its pixels is
// kStrokeShare · t + (1 − kStrokeShare) · c, t the stroked page (paper 255, ink the strokes'
// grey) and c the picture's channel. The vector forms draw the picture, then the stroked page
// on white at this opacity, which gives that blend everywhere.
inline constexpr double kStrokeShare = 0.78;

struct StrokePage {
    // The page's size in its pixels, and how many of them make an inch of paper.
    std::int32_t width = 0;
    std::int32_t height = 0;
    double dotsPerInch = 300.0;
    // The lines, in the page's pixels. Not owned.
    const PageStrokes* strokes = nullptr;
    // The strokes' grey: 0 black to 255 white, the byte the raster page's ink has.
    std::uint8_t ink = 0;
    // A colorized page: the picture at the page's size beneath the strokes, `height` rows of
    // StrideFor(width) bytes, bottom row first, blue, green, red. Not owned. Null: the strokes
    // alone, with nothing under them.
    const std::uint8_t* picture = nullptr;
};

}  // namespace orvane::pdf
