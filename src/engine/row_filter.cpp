// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/row_filter.h"

#include <algorithm>

#include "engine/vector_rows.h"

namespace orvane::engine {

EdgeRule::EdgeRule(std::int32_t pattern)
    : d_(16 * static_cast<std::int64_t>(pattern)),
      limit_(2300 - d_),
      threshold_(0),
      isThreshold_(pattern >= 0 && pattern <= 127),
      frameValue_(0) {
    // For a pattern in 0..127, 0 ≤ d ≤ 2032 and 268 ≤ T ≤ 2300. A response with |r| < T gives
    // e = 2048 > d and ≥ 1920: background. r ≥ T gives e ≥ 2316: background. r ≤ −T gives
    // e ≤ 2048 − T = d − 252, clamped at 0, so e ≤ d: outline. Hence the threshold.
    if (isThreshold_) {
        threshold_ = static_cast<std::int32_t>(limit_);
    }
    frameValue_ = valueFor(0);
}

std::uint8_t EdgeRule::valueFor(std::int32_t r) const {
    const std::int64_t magnitude = r < 0 ? -static_cast<std::int64_t>(r) : r;
    std::int64_t e = magnitude < limit_ ? 2048 : std::int64_t{r} + 2048;
    e = std::clamp<std::int64_t>(e, 0, 4080);
    // The order of the tests matters: with d ≥ 1920 (pattern ≥ 120) a flat area, e = 2048, is
    // an outline once d reaches 2048. Whenever the last case is reached d < e < 1920, so the
    // divisor is positive and the quotient lies in 0..4080; the product needs 64 bits for a
    // large negative pattern.
    std::int64_t edge = 4080;
    if (e <= d_) {
        edge = 0;
    } else if (e < 1920) {
        edge = (e - d_) * 4080 / (1920 - d_);
    }
    // The page byte is the high byte of 16·edge clamped to 0..65280.
    return static_cast<std::uint8_t>(std::clamp<std::int64_t>(16 * edge, 0, 65280) >> 8);
}

void GrayRow(const std::uint8_t* bgr, std::uint16_t* gray, std::ptrdiff_t width, Kernel kernel) {
    if (const vector_rows::RowLoops* loops = kernel.loops()) {
        loops->grayRow(bgr, gray, width);
        return;
    }
    // The weights add up to 8192 = 16 · 512, so the shift by 9 leaves 16 × luma; the sum is at
    // most 8192 · 255 and fits 32 bits.
    for (std::ptrdiff_t x = 0; x < width; ++x) {
        const std::uint32_t sum =
            4809u * bgr[3 * x + 1] + 2449u * bgr[3 * x + 2] + 934u * bgr[3 * x];
        gray[x] = static_cast<std::uint16_t>(sum >> 9);
    }
}

void EdgeRow(const std::uint16_t* const window[kWindowRows], const EdgeRule& rule,
             std::uint16_t* sums, std::uint8_t* edges, std::ptrdiff_t width, Kernel kernel) {
    const std::uint16_t* const r2 = window[2];
    if (const vector_rows::RowLoops* loops = kernel.loops()) {
        loops->columnSums(window, sums, width);
        if (rule.isThreshold()) {
            loops->thresholdEdges(sums, r2, rule.threshold(), edges, width);
            return;
        }
    } else {
        // Five gray values are at most 5 · 4080 and fit 16 bits.
        for (std::ptrdiff_t x = 0; x < width; ++x) {
            sums[x] = static_cast<std::uint16_t>(window[0][x] + window[1][x] + r2[x] +
                                                 window[3][x] + window[4][x]);
        }
    }
    // r = 24·g minus the 24 neighbours = 25·g minus the whole window; |r| ≤ 24 · 4080.
    if (rule.isThreshold()) {
        const std::int32_t threshold = rule.threshold();
        for (std::ptrdiff_t x = 2; x < width - 2; ++x) {
            const std::int32_t total =
                std::int32_t{sums[x - 2]} + sums[x - 1] + sums[x] + sums[x + 1] + sums[x + 2];
            const std::int32_t darkness = total - 25 * std::int32_t{r2[x]};  // −r
            edges[x] = darkness >= threshold ? 0 : 255;
        }
        return;
    }
    // Patterns outside 0..127, which only a hand-edited file brings, take the whole rule
    // with either kernel.
    for (std::ptrdiff_t x = 2; x < width - 2; ++x) {
        const std::int32_t total =
            std::int32_t{sums[x - 2]} + sums[x - 1] + sums[x] + sums[x + 1] + sums[x + 2];
        edges[x] = rule.valueFor(25 * std::int32_t{r2[x]} - total);
    }
}

}  // namespace orvane::engine
