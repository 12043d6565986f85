// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The row filter: the edge rule of a pattern, and the two loops over the pixels of a row that
// the line-art filter runs, gray values and edge values. With ToneRow (page_tone.h) these are
// all the per-pixel work of a page, each behind a function of one row, so that a vector form
// of them replaces them here without touching the filter around them.

#include <cstddef>
#include <cstdint>

#include "engine/kernel.h"

namespace orvane::engine {

// Rows of the window around a pixel: a pixel's response is taken over the 5×5 window centred
// on it.
inline constexpr int kWindowRows = 5;

// The edge rule for one pattern: the page's untoned byte v for a response r. Holds no buffers
// and may be shared by several filters at once.
class EdgeRule {
public:
    explicit EdgeRule(std::int32_t pattern);

    // For every pattern from 0 to 127 the rule is a threshold: v = 0 when r ≤ −threshold(),
    // 255 otherwise.
    bool isThreshold() const { return isThreshold_; }
    std::int32_t threshold() const { return threshold_; }
    // v for any response, |r| ≤ 24 · 4080.
    std::uint8_t valueFor(std::int32_t r) const;
    // v on the frame, where r is 0.
    std::uint8_t frameValue() const { return frameValue_; }

private:
    std::int64_t d_;          // 16 · pattern, in 64 bits for any 32-bit pattern
    std::int64_t limit_;      // T = 2300 − d
    std::int32_t threshold_;  // T when the rule is a threshold
    bool isThreshold_;
    std::uint8_t frameValue_;
};

// The gray values of a row of `width` pixels of blue, green, red bytes: 16 × luma as
// (4809·G + 2449·R + 934·B) >> 9.
void GrayRow(const std::uint8_t* bgr, std::uint16_t* gray, std::ptrdiff_t width, Kernel kernel);

// The edge values of one row for the gray values of the five rows of its window (`window[2]`
// the row itself): for 2 ≤ x < width − 2, edges[x] = rule.valueFor(r) with r = 25·g minus the
// sum of g over the 5×5 window, which is 24·g minus its 24 neighbours. The two pixels at each
// end are not written. `sums` is room for `width` column sums. At least 5 pixels wide.
void EdgeRow(const std::uint16_t* const window[kWindowRows], const EdgeRule& rule,
             std::uint16_t* sums, std::uint8_t* edges, std::ptrdiff_t width, Kernel kernel);

}  // namespace orvane::engine
