// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/line_art.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <vector>

namespace orvane::engine {

namespace {

constexpr int kRing = 5;  // rows of the 5×5 window

int ringSlot(std::int32_t row) {
    return row % kRing;
}

}  // namespace

// The two row loops below are compiled twice, for AVX2 and for the baseline, and the loader
// picks the one the processor can run; the arithmetic is integer, so both give the same rows.
// clang (used for fuzzing builds) does not clone member functions; there they are compiled
// once, for the baseline.
#if defined(__clang__)
#define ORVANE_ROW_LOOP
#else
#define ORVANE_ROW_LOOP __attribute__((target_clones("avx2", "default")))
#endif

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

struct LineArtRows::Buffers {
    std::vector<std::uint16_t> gray;         // kRing rows of 16 × luma
    std::vector<std::uint16_t> columnSums;   // sums of five gray rows, at most 5 · 4080
    std::vector<std::uint8_t> edges;         // v of the page row being made
    std::vector<std::uint8_t> sourceCopies;  // kRing picture rows, when colour needs them
    const std::uint8_t* sourceRows[kRing] = {};
};

LineArtRows::LineArtRows(std::int32_t width, std::int32_t height, const EdgeRule& rule,
                         const PageTone& tone, Kernel kernel, std::int32_t firstRow,
                         std::int32_t endRow, bool sourceRowsStay)
    : width_(width),
      height_(height),
      rule_(rule),
      tone_(tone),
      kernel_(kernel),
      nextPage_(std::clamp(firstRow, 0, height)),
      pageEnd_(endRow < 0 ? height : std::clamp(endRow, nextPage_, height)),
      sourceRowsStay_(sourceRowsStay),
      buffers_(std::make_unique<Buffers>()) {
    nextSource_ = std::max(0, nextPage_ - 2);
    sourceEnd_ = std::min(height_, pageEnd_ + 2);
    const auto w = static_cast<std::size_t>(std::max(width_, 0));
    buffers_->gray.resize(kRing * w);
    buffers_->columnSums.resize(w);
    buffers_->edges.resize(w);
    if (tone_.colorize() && !sourceRowsStay_) {
        buffers_->sourceCopies.resize(kRing * 3 * w);
    }
}

LineArtRows::~LineArtRows() = default;

bool LineArtRows::pageRowReady() const {
    return nextPage_ < pageEnd_ && nextSource_ - 1 >= std::min(nextPage_ + 2, height_ - 1);
}

ORVANE_ROW_LOOP void LineArtRows::pushSourceRow(const std::uint8_t* row) {
    assert(needsSourceRow() && !pageRowReady());
    const int slot = ringSlot(nextSource_);
    const std::ptrdiff_t width = width_;
    std::uint16_t* gray = buffers_->gray.data() + slot * width;
    // The weights add up to 8192 = 16 · 512, so the shift by 9 leaves 16 × luma; the sum is at
    // most 8192 · 255 and fits 32 bits.
    for (std::ptrdiff_t x = 0; x < width; ++x) {
        const std::uint32_t sum =
            4809u * row[3 * x + 1] + 2449u * row[3 * x + 2] + 934u * row[3 * x];
        gray[x] = static_cast<std::uint16_t>(sum >> 9);
    }
    if (tone_.colorize()) {
        if (sourceRowsStay_) {
            buffers_->sourceRows[slot] = row;
        } else {
            std::uint8_t* copy = buffers_->sourceCopies.data() + slot * 3 * width;
            std::memcpy(copy, row, static_cast<std::size_t>(3 * width));
            buffers_->sourceRows[slot] = copy;
        }
    }
    ++nextSource_;
}

ORVANE_ROW_LOOP void LineArtRows::takePageRow(std::uint8_t* out) {
    assert(pageRowReady());
    const std::int32_t p = nextPage_;
    const std::ptrdiff_t width = width_;
    std::uint8_t* edges = buffers_->edges.data();
    const std::uint8_t frame = rule_.frameValue();

    if (width < 5 || p < 2 || p > height_ - 3) {
        // The window does not fit anywhere on this row: the response is 0 throughout.
        std::memset(edges, frame, static_cast<std::size_t>(width));
    } else {
        const std::uint16_t* rows[kRing];
        for (int k = 0; k < kRing; ++k) {
            rows[k] = buffers_->gray.data() + ringSlot(p - 2 + k) * width;
        }
        std::uint16_t* sums = buffers_->columnSums.data();
        for (std::ptrdiff_t x = 0; x < width; ++x) {
            sums[x] = static_cast<std::uint16_t>(rows[0][x] + rows[1][x] + rows[2][x] + rows[3][x] +
                                                 rows[4][x]);
        }
        const std::uint16_t* centre = rows[2];
        edges[0] = frame;
        edges[1] = frame;
        edges[width - 2] = frame;
        edges[width - 1] = frame;
        // r = 24·g minus the 24 neighbours = 25·g minus the whole window; |r| ≤ 24 · 4080.
        if (rule_.isThreshold()) {
            const std::int32_t threshold = rule_.threshold();
            for (std::ptrdiff_t x = 2; x < width - 2; ++x) {
                const std::int32_t window =
                    std::int32_t{sums[x - 2]} + sums[x - 1] + sums[x] + sums[x + 1] + sums[x + 2];
                const std::int32_t darkness = window - 25 * std::int32_t{centre[x]};  // −r
                edges[x] = darkness >= threshold ? 0 : 255;
            }
        } else {
            for (std::ptrdiff_t x = 2; x < width - 2; ++x) {
                const std::int32_t window =
                    std::int32_t{sums[x - 2]} + sums[x - 1] + sums[x] + sums[x + 1] + sums[x + 2];
                edges[x] = rule_.valueFor(25 * std::int32_t{centre[x]} - window);
            }
        }
    }
    const std::uint8_t* source = tone_.colorize() ? buffers_->sourceRows[ringSlot(p)] : nullptr;
    ToneRow(tone_, edges, 1, source, out, width_, kernel_);
    ++nextPage_;
}

}  // namespace orvane::engine
