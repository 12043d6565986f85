// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lines of a page drawn with strokes, as the engine makes them and the vector writers (SVG
// files, PDF sheets) draw them: one list, so that the raster page and its vector forms hold
// the same lines.

#include <vector>

namespace orvane {

// A line of a page: its points in the page's pixels (pixel x covers [x, x + 1)), joined in
// order by straight strokes with round ends and joins, the last to the first when closed. A
// single point is a round dot.
struct PagePoint {
    float x = 0;
    float y = 0;
    bool operator==(const PagePoint&) const = default;
};
struct Polyline {
    std::vector<PagePoint> points;
    bool closed = false;
};

// The lines a page is drawn with, all of one width in the page's pixels; none for a page that
// is not drawn with lines.
struct PageStrokes {
    double lineWidth = 0.0;
    std::vector<Polyline> lines;
};

}  // namespace orvane
