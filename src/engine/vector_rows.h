// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The vector forms of the row loops and of the tone row (vector_rows.cpp), one set for each
// instruction set compiled in. Only the engine's row functions call them, through the Kernel
// they are given; each gives the bytes of the plain loop it stands for.

#include <cstddef>
#include <cstdint>

#include "engine/page_tone.h"

namespace orvane::engine::vector_rows {

// The loops of one instruction set.
struct RowLoops {
    std::int64_t target;  // the instruction set (VectorTarget::id)
    // GrayRow of row_filter.h.
    void (*grayRow)(const std::uint8_t* bgr, std::uint16_t* gray, std::ptrdiff_t width);
    // sums[x] = the sum of the five rows' gray values at x, for 0 ≤ x < width.
    void (*columnSums)(const std::uint16_t* const* window, std::uint16_t* sums,
                       std::ptrdiff_t width);
    // The edge values of a threshold rule for 2 ≤ x < width − 2: 0 where the sum of
    // sums[x − 2 .. x + 2] minus 25 · centre[x] is at least `threshold`, else 255.
    void (*thresholdEdges)(const std::uint16_t* sums, const std::uint16_t* centre,
                           std::int32_t threshold, std::uint8_t* edges, std::ptrdiff_t width);
    // ToneRow of page_tone.h; `streamed` for RowStores::Streamed.
    void (*toneRow)(const PageTone& tone, const std::uint8_t* edges, const std::uint8_t* source,
                    std::uint8_t* out, std::ptrdiff_t width, bool streamed);
};

}  // namespace orvane::engine::vector_rows

namespace orvane::engine {

// The plain tone row for pixels [first, end), which the vector form also takes for pixels it
// does not handle itself (page_tone.cpp).
void ToneRowPlain(const PageTone& tone, const std::uint8_t* edges, const std::uint8_t* source,
                  std::uint8_t* out, std::ptrdiff_t first, std::ptrdiff_t end);

}  // namespace orvane::engine
