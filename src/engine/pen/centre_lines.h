// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The centre lines of outlines: the ink thinned to its skeleton, each skeleton pixel placed at
// the middle of the ink around it, which puts the line between pixels where the ink is an even
// number of pixels wide, and joined to its neighbours; the runs of points between ends and
// forks are smoothed, so that steps of the working pixels run straight. Strokes of one width
// are drawn along them (stroke_raster.h), and they are the page's lines for vector output.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/page_style.h"
#include "engine/pen/components.h"
#include "engine/pen/edges.h"

namespace orvane::engine {

struct CentreLines {
    // The points, in the coordinates of the page they are drawn on (pixel x covers [x, x + 1)).
    std::vector<float> pointX;
    std::vector<float> pointY;
    // The joins between neighbouring points, joinA[j]–joinB[j], each pair once, in the order
    // of the rows; and the points with no neighbour.
    std::vector<std::uint32_t> joinA;
    std::vector<std::uint32_t> joinB;
    std::vector<std::uint32_t> dots;
    // The runs the joins make, every join in one of them: run k is the points
    // runPoints[runStart[k] .. runStart[k + 1]), closed (its last point joined to its first)
    // when runClosed[k].
    std::vector<std::uint32_t> runPoints;
    std::vector<std::uint32_t> runStart{0};
    std::vector<std::uint8_t> runClosed;

    // The runs and the dots as polylines of `lineWidth`.
    PageStrokes polylines(double lineWidth) const;
};

// The centre lines of `outlines`: `height` rows of `width` bytes, `stride` bytes apart, top
// row first, ink below 128, placed on a page of `outWidth` × `outHeight`. Centre lines of fewer
// than `minCentrePixels` pixels are left out: they would print as specks. All sizes positive.
// Throws std::bad_alloc.
CentreLines CentreLinesOf(const std::uint8_t* outlines, std::int32_t width, std::int32_t height,
                          std::ptrdiff_t stride, std::int32_t outWidth, std::int32_t outHeight,
                          std::int64_t minCentrePixels, ComponentLabeller& labeller);

// The centre lines along `lines` that are one pixel wide already, as the closing makes them
// (arguments as CentreLinesOf, a line's pixels below 128): they are taken as they are, since
// thinning them again would take the corners off their steps; given `offsets` (of width ×
// height pixels), each point lies where they put it within its pixel. Throws std::bad_alloc.
CentreLines CentreLinesAlong(const std::uint8_t* lines, std::int32_t width, std::int32_t height,
                             std::ptrdiff_t stride, std::int32_t outWidth, std::int32_t outHeight,
                             std::int64_t minCentrePixels, ComponentLabeller& labeller,
                             const LineOffsets* offsets = nullptr);

}  // namespace orvane::engine
