// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/pen/stroke_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace orvane::engine {

// Draws lines as strokes with round ends, one page row at a time, by measuring how far each pixel
// centre lies from the nearest stroke. The constructors build the strokes from the joins and dots
// of the centre lines and list them by band of rows. Drawing a row then looks only at its own
// band's list, keeps the smallest squared distance per pixel and turns it into a grey. Drawing
// changes no member, so rows do not depend on one another.
OutlineStrokes::OutlineStrokes(const CentreLines& lines, std::int32_t outWidth,
                               std::int32_t outHeight, double lineWidth)
    : outWidth_(outWidth), radius_(static_cast<float>(lineWidth / 2)) {
    const float reach = radius_ + 0.5f;
    strokes_.reserve(lines.joinA.size() + lines.dots.size());
    const auto add = [&](std::size_t a, std::size_t b) {
        Stroke s{lines.pointX[a], lines.pointY[a], lines.pointX[b], lines.pointY[b], 0, 0, 0, 0};
        s.left = std::min(s.ax, s.bx) - reach;
        s.right = std::max(s.ax, s.bx) + reach;
        s.top = std::min(s.ay, s.by) - reach;
        s.bottom = std::max(s.ay, s.by) + reach;
        strokes_.push_back(s);
    };
    for (std::size_t i = 0; i < lines.joinA.size(); ++i) {
        add(lines.joinA[i], lines.joinB[i]);
    }
    for (const std::uint32_t dot : lines.dots) {
        // With both ends on one point the stroke has no length and comes out as a round dot.
        add(dot, dot);
    }

    // Each stroke listed under every band of rows it reaches into.
    const auto bands = static_cast<std::size_t>((outHeight + kBandRows - 1) / kBandRows);
    // Row 40 falls in band 2 (40 / 16 = 2.5). Boxes reaching past the page are clamped to the
    // first or last band, which keeps the index in range.
    const auto bandOf = [&](float row) {
        return static_cast<std::size_t>(
            std::clamp<float>(std::floor(row / kBandRows), 0.0f, static_cast<float>(bands - 1)));
    };
    // Counts go one slot up so that the running sum turns them into starts: bands with 2, 0 and 3
    // strokes give 0, 2, 2, 5.
    bandStart_.assign(bands + 1, 0);
    for (const Stroke& s : strokes_) {
        for (std::size_t k = bandOf(s.top); k <= bandOf(s.bottom); ++k) {
            ++bandStart_[k + 1];
        }
    }
    for (std::size_t k = 0; k < bands; ++k) {
        bandStart_[k + 1] += bandStart_[k];
    }
    bandStrokes_.resize(bandStart_[bands]);
    // A copy of the starts serves as write positions, leaving bandStart_ intact. This pass must
    // visit the same bands as the counting pass, or entries would spill into another band.
    std::vector<std::uint32_t> filled(bandStart_.begin(), bandStart_.end() - 1);
    for (std::size_t i = 0; i < strokes_.size(); ++i) {
        const Stroke& s = strokes_[i];
        for (std::size_t k = bandOf(s.top); k <= bandOf(s.bottom); ++k) {
            bandStrokes_[filled[k]++] = static_cast<std::uint32_t>(i);
        }
    }
}

OutlineStrokes::OutlineStrokes(const std::uint8_t* outlines, std::int32_t width,
                               std::int32_t height, std::ptrdiff_t stride, std::int32_t outWidth,
                               std::int32_t outHeight, double lineWidth,
                               std::int64_t minCentrePixels, ComponentLabeller& labeller)
    : OutlineStrokes(CentreLinesOf(outlines, width, height, stride, outWidth, outHeight,
                                   minCentrePixels, labeller),
                     outWidth, outHeight, lineWidth) {}

void OutlineStrokes::row(std::int32_t y, std::uint8_t* out) const {
    std::memset(out, 255, static_cast<std::size_t>(outWidth_));
    const float py = static_cast<float>(y) + 0.5f;
    const auto band = static_cast<std::size_t>(y / kBandRows);
    const std::uint32_t* first = bandStrokes_.data() + bandStart_[band];
    const std::uint32_t* end = bandStrokes_.data() + bandStart_[band + 1];
    // The pixels the strokes across this row may reach.
    float left = static_cast<float>(outWidth_);
    float right = -1.0f;
    for (const std::uint32_t* i = first; i != end; ++i) {
        const Stroke& s = strokes_[*i];
        // The drawing loop below must skip by the same test, since `nearest` spans only the
        // strokes accepted here.
        if (py >= s.top && py <= s.bottom) {
            left = std::min(left, s.left);
            right = std::max(right, s.right);
        }
    }
    const auto lo = static_cast<std::int32_t>(std::max(0.0f, std::floor(left)));
    const auto hi =
        static_cast<std::int32_t>(std::min(static_cast<float>(outWidth_ - 1), std::ceil(right)));
    // With no stroke across the row, lo stays at outWidth_ and hi at -1.
    if (lo > hi) {
        return;  // paper all along
    }
    // The squared distance of each pixel's centre from the nearest stroke's middle line.
    std::vector<float> nearest(static_cast<std::size_t>(hi - lo + 1),
                               std::numeric_limits<float>::max());
    for (const std::uint32_t* i = first; i != end; ++i) {
        const Stroke& s = strokes_[*i];
        if (py < s.top || py > s.bottom) {
            continue;
        }
        const float dx = s.bx - s.ax, dy = s.by - s.ay;
        const float length2 = dx * dx + dy * dy;
        // Zero for a dot avoids dividing by zero and makes t 0, so the distance is taken from the
        // point itself.
        const float inverse = length2 > 0 ? 1.0f / length2 : 0.0f;
        const auto from = static_cast<std::int32_t>(std::max(0.0f, std::floor(s.left)));
        const auto to = static_cast<std::int32_t>(
            std::min(static_cast<float>(outWidth_ - 1), std::ceil(s.right)));
        const float ry = py - s.ay;
        for (std::int32_t x = from; x <= to; ++x) {
            const float rx = static_cast<float>(x) + 0.5f - s.ax;
            // Clamping t rounds the ends: for a stroke from (0, 0) to (10, 0), a centre at (13, 4)
            // gives 1.3, clamped to 1, and a squared distance of 9 + 16 = 25.
            const float t = std::clamp((rx * dx + ry * dy) * inverse, 0.0f, 1.0f);
            const float ex = rx - t * dx, ey = ry - t * dy;
            float& d = nearest[static_cast<std::size_t>(x - lo)];
            // Taking the minimum keeps overlapping strokes from darkening their shared edge twice.
            d = std::min(d, ex * ex + ey * ey);
        }
    }
    // Ink within the radius, paper beyond it, with a ramp one pixel wide across the edge.
    const float outer = (radius_ + 0.5f) * (radius_ + 0.5f);
    for (std::int32_t x = lo; x <= hi; ++x) {
        const float d2 = nearest[static_cast<std::size_t>(x - lo)];
        if (d2 < outer) {
            // At radius 2.5, distance 2 gives 0 (ink), 2.5 gives 0.5 (stored as 128) and 3 would
            // give 1 (paper).
            const float paper = std::clamp(std::sqrt(d2) - radius_ + 0.5f, 0.0f, 1.0f);
            out[x] = static_cast<std::uint8_t>(std::lround(paper * 255.0f));
        }
    }
}

}  // namespace orvane::engine
