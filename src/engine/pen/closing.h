// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Outlines that close: a network of lines on the picture's edges (edges.h) in which every line
// ends on another line or on the picture's edge, for a page whose areas a child can color.
//
// 1. Texture goes: pieces of the network a few mm long in all (the dashes and dots of fur,
//    grass or grain), and the runs between forks that lie along weak edges of the picture.
// 2. Gaps are closed: from each end of a line a straight bridge runs on in the line's own
//    direction to the nearest line (or the picture's edge) that lies ahead of it within a
//    reach of a few mm, the nearer and the straighter ahead the better. Open lines that are
//    still short go; the ends left try again with a longer reach.
// 3. Pieces shorter than a few mm in all, little rings that would print as dots, go.
// Long open lines that find nothing to close on stay: they follow an edge of the picture.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/pen/components.h"
#include "engine/pen/edges.h"

namespace orvane::engine {
// Sizes of the closing, in working pixels.
struct ClosingSizes {
    // How far a bridge may reach from a line's end, and how many pixels back along the line
    // its direction is taken from.
    double reach = 0.0;
    std::int32_t directionPixels = 0;
    // The reach of a second try for the ends still open, and open lines shorter than this go.
    double farReach = 0.0;
    double shortOpen = 0.0;
    // Pieces of the network of fewer pixels than these go before bridging and at the end.
    std::int64_t firstPiecePixels = 0;
    std::int64_t minPiecePixels = 0;
};

// The closing sizes for working pixels of `workPixelMm` on paper.
ClosingSizes ClosingSizesFor(double workPixelMm);

// The mean edge strength below which a run of the network goes, for `pattern` (0 to 50).
float WeakEdgeThreshold(std::int32_t pattern);

// The closing of `lines` (as EdgeCentreLines makes them: one pixel wide, 8-connected), in
// place, judging edges on `picture` for `pattern`. Throws std::bad_alloc.
void CloseCentreLines(std::vector<std::uint8_t>& lines, std::int32_t width, std::int32_t height,
                      const std::uint8_t* picture, std::int32_t pattern, const ClosingSizes& sizes,
                      ComponentLabeller& labeller);

// The edges of `picture` closed: a plane of `height` rows of `width` bytes, 0 on a line (ink)
// and 255 elsewhere; and, given `offsets`, where the edge lies within each pixel of the lines
// (0 on the bridges). Throws std::bad_alloc.
std::vector<std::uint8_t> ClosedOutlines(const std::uint8_t* picture, std::int32_t width,
                                         std::int32_t height, std::int32_t pattern,
                                         const ClosingSizes& sizes, ComponentLabeller& labeller,
                                         LineOffsets* offsets = nullptr);

}  // namespace orvane::engine
