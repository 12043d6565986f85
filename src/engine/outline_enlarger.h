// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Enlarging a page of outlines with smooth, anti-aliased edges.
//
// The small page is taken as samples of a continuous field (its bytes, 0 ink to 255 paper),
// interpolated with a cubic (Catmull-Rom) kernel to every pixel of the large page; the edge is
// where the field crosses the middle, 127.5, and it is set sharp again with a ramp one large
// pixel wide around it. So lines keep their width and run smoothly where the small page has
// steps, and a line that runs diagonally through pixel corners stays whole.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvane::engine {

class OutlineEnlarger {
public:
    // `plane`: `height` rows of `width` bytes, `stride` bytes apart, top row first; it must
    // outlive the enlarger. The large page is `outWidth` × `outHeight`. All sizes positive.
    // Throws std::bad_alloc.
    //
    // `widen` moves every edge outward into the paper by that share of a small pixel, so that
    // lines come out a little wider and gaps between them a little narrower (0: the edge lies
    // where the field crosses the middle).
    OutlineEnlarger(const std::uint8_t* plane, std::int32_t width, std::int32_t height,
                    std::ptrdiff_t stride, std::int32_t outWidth, std::int32_t outHeight,
                    double widen = 0.0);

    // Writes row y (top first) of the large page: outWidth bytes. Rows may be asked for in any
    // order; in increasing order each row of the small page is widened once.
    void row(std::int32_t y, std::uint8_t* out);

private:
    // Four cubic weights, 14 fraction bits, adding up to 1, and the first of the four pixels.
    struct Tap {
        std::int32_t first;
        std::int16_t weights[4];
    };
    static std::vector<Tap> tapsFor(std::int32_t in, std::int32_t out);
    const std::int16_t* widened(std::int32_t smallRow);

    const std::uint8_t* plane_;
    std::int32_t width_;
    std::int32_t height_;
    std::ptrdiff_t stride_;
    std::int32_t outWidth_;
    std::vector<Tap> across_;
    std::vector<Tap> down_;
    std::int32_t gain_;   // the ramp's steepness, 8 fraction bits
    std::int32_t level_;  // the field's value at the edge, 8 fraction bits
    // Small-page rows widened to outWidth, 6 fraction bits: a ring of four by row number.
    std::vector<std::int16_t> ring_;
    std::int32_t ringRows_[4] = {-1, -1, -1, -1};
};

}  // namespace orvane::engine
