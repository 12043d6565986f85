// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Outlines drawn again as strokes of one chosen width.
//
// The outlines found at the working size are thinned to their centre lines, one pixel wide;
// every pixel of a centre line is placed at the middle of the ink around it, which puts the
// line between pixels where the ink is an even number of pixels wide; the runs of points
// between ends and forks are smoothed, so that steps of the working pixels run straight; and
// neighbouring points are joined by straight strokes with round ends, drawn on the large page
// with anti-aliased edges. So every line on the page has the width chosen, whether the
// outline rule drew it one working pixel wide or four, and a thin line stays whole where a
// thick one lay.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/ink_components.h"

namespace orvane::engine {

// Zhang–Suen thinning in place: on `height` rows of `width` bytes (packed), 1 ink and 0 paper,
// ink is peeled from the outside in two alternating sub-steps until every line is one pixel wide
// and 8-connected. Throws std::bad_alloc.
void ThinInk(std::uint8_t* ink, std::int32_t width, std::int32_t height);

class OutlineStrokes {
public:
    // `outlines`: `height` rows of `width` bytes, `stride` bytes apart, top row first, ink below
    // 128. The large page is `outWidth` × `outHeight`; `lineWidth` is the strokes' width in its
    // pixels. Centre lines of fewer than `minCentrePixels` pixels are left out: they would print
    // as specks. All sizes positive. With `centreLines` (`height` rows of `width` bytes,
    // packed, 1 on a line), those are the centre lines instead of the outlines thinned; the
    // outlines still set where their points lie. Throws std::bad_alloc.
    OutlineStrokes(const std::uint8_t* outlines, std::int32_t width, std::int32_t height,
                   std::ptrdiff_t stride, std::int32_t outWidth, std::int32_t outHeight,
                   double lineWidth, std::int64_t minCentrePixels, ComponentLabeller& labeller,
                   const std::uint8_t* centreLines = nullptr);

    // Writes row y (top first) of the large page: outWidth bytes, 0 ink to 255 paper. Rows may
    // be drawn in any order and on several threads at once.
    void row(std::int32_t y, std::uint8_t* out) const;

    // The number of straight strokes.
    std::size_t strokes() const { return strokes_.size(); }

    // The lines as a vector drawing writes them: each a polyline of the large page's
    // coordinates (pixel x covers [x, x + 1)) stroked with lineWidth() and round ends and joins.
    // An open polyline runs from an end or fork to an end or fork, a closed one is a loop
    // without forks (its last point joins its first), and one point alone is a dot.
    struct Point {
        float x, y;
    };
    struct Polyline {
        std::vector<Point> points;
        bool closed = false;
    };
    const std::vector<Polyline>& polylines() const { return polylines_; }
    double lineWidth() const { return lineWidth_; }

private:
    // A stroke from a to b, in the large page's coordinates (pixel x covers [x, x + 1)), and
    // the box beyond which it leaves the page untouched.
    struct Stroke {
        float ax, ay, bx, by;
        float left, top, right, bottom;
    };
    static constexpr std::int32_t kBandRows = 16;

    std::int32_t outWidth_;
    double lineWidth_;
    float radius_;
    std::vector<Polyline> polylines_;
    std::vector<Stroke> strokes_;
    // The strokes that reach into each band of kBandRows rows: band k's are
    // bandStrokes_[bandStart_[k] .. bandStart_[k + 1]).
    std::vector<std::uint32_t> bandStart_;
    std::vector<std::uint32_t> bandStrokes_;
};

}  // namespace orvane::engine
