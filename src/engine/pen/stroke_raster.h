// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Outlines drawn again as strokes of one chosen width.
//
// Neighbouring points of the centre lines (centre_lines.h) are joined by straight strokes
// with round ends, drawn on the large page with anti-aliased edges. So every line on the page
// has the width chosen, whether the outline rule drew it one working pixel wide or four, and a
// thin line stays whole where a thick one lay.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/pen/centre_lines.h"
#include "engine/pen/components.h"

namespace orvane::engine {

class OutlineStrokes {
public:
    // The strokes along `lines`, `lineWidth` wide in the pixels of the large page of
    // `outWidth` × `outHeight` (positive) the lines lie on. Throws std::bad_alloc.
    OutlineStrokes(const CentreLines& lines, std::int32_t outWidth, std::int32_t outHeight,
                   double lineWidth);
    // The strokes along the centre lines of `outlines` (CentreLinesOf, which takes the
    // arguments but `lineWidth`). Throws std::bad_alloc.
    OutlineStrokes(const std::uint8_t* outlines, std::int32_t width, std::int32_t height,
                   std::ptrdiff_t stride, std::int32_t outWidth, std::int32_t outHeight,
                   double lineWidth, std::int64_t minCentrePixels, ComponentLabeller& labeller);

    // Writes row y (top first) of the large page: outWidth bytes, 0 ink to 255 paper. Rows may
    // be drawn in any order and on several threads at once.
    void row(std::int32_t y, std::uint8_t* out) const;

    // The number of straight strokes.
    std::size_t strokes() const { return strokes_.size(); }

private:
    // A stroke from a to b, in the large page's coordinates (pixel x covers [x, x + 1)), and
    // the box beyond which it leaves the page untouched.
    struct Stroke {
        float ax, ay, bx, by;
        float left, top, right, bottom;
    };
    static constexpr std::int32_t kBandRows = 16;

    std::int32_t outWidth_;
    float radius_;
    std::vector<Stroke> strokes_;
    // The strokes that reach into each band of kBandRows rows: band k's are
    // bandStrokes_[bandStart_[k] .. bandStart_[k + 1]).
    std::vector<std::uint32_t> bandStart_;
    std::vector<std::uint32_t> bandStrokes_;
};

}  // namespace orvane::engine
