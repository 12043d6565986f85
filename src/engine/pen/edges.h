// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The edges of the working picture as lines one pixel wide: the picture is lightly smoothed, and
// the pixels where its gradient (of brightness, or of colour where the colour changes more
// steeply, so that areas of one brightness and different colours are parted too) peaks across
// an edge are kept where the edge is strong, or weaker but joined to a strong one (the pattern
// sets both strengths: at 50 the lowest, so the most areas; lower patterns keep only stronger
// edges). So a line lies on the edge between two areas, not on the dark side of it, and a dark
// band is drawn as its two sides.

#include <cstdint>
#include <vector>

namespace orvane::engine {

// How much stronger an edge must be for `pattern` (0 to 50, taken into that range) than at 50:
// 1 at 50, doubling for every 12.5 lower.
double PatternScale(std::int32_t pattern);

// The gradients (grey levels a working pixel) of the edges that become lines for `pattern`
// (0 to 50): strong ones start a line, weak ones carry it on.
struct EdgeThresholds {
    float weak = 0.0f;
    float strong = 0.0f;
};
EdgeThresholds EdgeThresholdsFor(std::int32_t pattern);

// Where the edge lies within each pixel of its line: the step (in working pixels, at most half
// a pixel either way, across the edge) from the pixel's centre to where the gradient peaks, for
// `height` rows of `width` pixels, packed; 0 off the edges. A line placed there follows the
// edge more closely than the pixels' staircase, and moves less when the picture's grain or
// resolution moves the pixels that carry it.
struct LineOffsets {
    std::vector<float> x;
    std::vector<float> y;
};

// The edges of `picture` (the working picture, `height` rows top first of 3 · `width` bytes of
// blue, green, red each) for `pattern`, as lines one pixel wide: `height` rows of `width`
// bytes, packed, 1 on a line and 0 elsewhere; and, given `offsets`, where the edge lies within
// each pixel of them. Throws std::bad_alloc.
std::vector<std::uint8_t> EdgeCentreLines(const std::uint8_t* picture, std::int32_t width,
                                          std::int32_t height, std::int32_t pattern,
                                          LineOffsets* offsets = nullptr);

// How strong the picture's edges are around each working pixel (`height` rows of `width`
// values, packed): the largest Sobel gradient of the picture (of its brightness, or of its
// colour where that is steeper, as for the lines) within the pixel's 3 × 3 neighbourhood,
// divided by 4 so that a step between two grey levels measures about their difference. A line lies
// on or beside the steepest change, so the neighbourhood finds it either way. Throws
// std::bad_alloc.
std::vector<float> EdgeStrength(const std::uint8_t* picture, std::int32_t width,
                                std::int32_t height);

}  // namespace orvane::engine
