// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/outline_enlarger.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/cloned_loops.h"

namespace orvane::engine {

namespace {

// Fixed point: weights have 14 fraction bits; a widened row holds byte values with 6 fraction
// bits (the cubic's overshoot, at most an eighth of the range either side, keeps them inside
// 16 bits); the field after the second pass is brought to 8 fraction bits, and the gain has 8.
constexpr int kWeightBits = 14;
constexpr std::int32_t kOne = 1 << kWeightBits;
constexpr int kWideShift = kWeightBits - 6;
constexpr int kFieldShift = kWeightBits + 6 - 8;
constexpr std::int32_t kMiddle = 255 * 128;  // 127.5 with 8 fraction bits
// The steepest ramp: the field's products stay within 32 bits up to this gain.
constexpr double kMaxGain = 64.0;

// out[x] = the field at x of four widened rows, set sharp around the middle.
ORVANE_CLONED_LOOP void sharpenRow(const std::int16_t* r0, const std::int16_t* r1,
                                   const std::int16_t* r2, const std::int16_t* r3,
                                   const std::int16_t* weights, std::int32_t level,
                                   std::int32_t gain, std::uint8_t* out, std::ptrdiff_t n) {
    const std::int32_t w0 = weights[0], w1 = weights[1], w2 = weights[2], w3 = weights[3];
    for (std::ptrdiff_t x = 0; x < n; ++x) {
        const std::int32_t field =
            (w0 * r0[x] + w1 * r1[x] + w2 * r2[x] + w3 * r3[x]) >> kFieldShift;
        const std::int32_t value = ((field - level) * gain + (kMiddle << 8)) >> 16;
        out[x] = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
    }
}

}  // namespace

std::vector<OutlineEnlarger::Tap> OutlineEnlarger::tapsFor(std::int32_t in, std::int32_t out) {
    std::vector<Tap> taps(static_cast<std::size_t>(out));
    const double scale = static_cast<double>(in) / out;
    for (std::int32_t o = 0; o < out; ++o) {
        // Pixel centres: large pixel o lies at small position (o + 0.5) · scale − 0.5.
        const double centre = (o + 0.5) * scale - 0.5;
        const double base = std::floor(centre);
        const double f = centre - base;
        const double real[4] = {
            (-f * f * f + 2 * f * f - f) / 2,
            (3 * f * f * f - 5 * f * f + 2) / 2,
            (-3 * f * f * f + 4 * f * f + f) / 2,
            (f * f * f - f * f) / 2,
        };
        // Positions beyond the page repeat its edge; with the four taps made contiguous inside
        // the page (it may have fewer than four pixels), their weights go where they fall.
        const auto first = static_cast<std::int32_t>(base) - 1;
        const std::int32_t start = std::clamp(first, 0, std::max(0, in - 4));
        double merged[4] = {};
        for (int t = 0; t < 4; ++t) {
            const std::int32_t at = std::clamp(first + t, 0, in - 1);
            merged[std::min(at - start, 3)] += real[t];
        }
        Tap& tap = taps[static_cast<std::size_t>(o)];
        tap.first = start;
        std::int32_t total = 0;
        int largest = 0;
        for (int t = 0; t < 4; ++t) {
            tap.weights[t] = static_cast<std::int16_t>(std::lround(merged[t] * kOne));
            total += tap.weights[t];
            if (std::abs(tap.weights[t]) > std::abs(tap.weights[largest])) {
                largest = t;
            }
        }
        tap.weights[largest] = static_cast<std::int16_t>(tap.weights[largest] + kOne - total);
    }
    return taps;
}

OutlineEnlarger::OutlineEnlarger(const std::uint8_t* plane, std::int32_t width, std::int32_t height,
                                 std::ptrdiff_t stride, std::int32_t outWidth,
                                 std::int32_t outHeight, double widen)
    : plane_(plane),
      width_(width),
      height_(height),
      stride_(stride),
      outWidth_(outWidth),
      across_(tapsFor(width, outWidth)),
      down_(tapsFor(height, outHeight)),
      ring_(4 * static_cast<std::size_t>(outWidth)) {
    assert(width > 0 && height > 0 && outWidth > 0 && outHeight > 0);
    // The field crosses an edge of the small page over about one small pixel, that is `scale`
    // large pixels; a gain of `scale` makes the ramp one large pixel wide.
    const double scale =
        std::max(static_cast<double>(outWidth) / width, static_cast<double>(outHeight) / height);
    gain_ = static_cast<std::int32_t>(std::lround(std::clamp(scale, 1.0, kMaxGain) * 256));
    // Across an edge of the small page the field rises by about the whole range, 255, in one
    // small pixel; the edge moves by `widen` pixels when it is set that much higher.
    level_ = kMiddle +
             static_cast<std::int32_t>(std::lround(std::clamp(widen, -0.45, 0.45) * 255 * 256));
}

const std::int16_t* OutlineEnlarger::widened(std::int32_t smallRow) {
    const int slot = smallRow & 3;
    std::int16_t* wide = ring_.data() + static_cast<std::size_t>(slot) * outWidth_;
    if (ringRows_[slot] != smallRow) {
        // A small row is only ever wanted with the three after it or before it, so the four
        // rows of one large row always have four different slots.
        const std::uint8_t* row = plane_ + smallRow * stride_;
        constexpr std::int32_t half = 1 << (kWideShift - 1);
        const std::int32_t last = width_ - 1;
        for (std::int32_t x = 0; x < outWidth_; ++x) {
            const Tap& tap = across_[static_cast<std::size_t>(x)];
            std::int32_t sum = 0;
            for (int t = 0; t < 4; ++t) {
                sum += tap.weights[t] * std::int32_t{row[std::min(tap.first + t, last)]};
            }
            wide[x] = static_cast<std::int16_t>((sum + half) >> kWideShift);
        }
        ringRows_[slot] = smallRow;
    }
    return wide;
}

void OutlineEnlarger::row(std::int32_t y, std::uint8_t* out) {
    const Tap& tap = down_[static_cast<std::size_t>(y)];
    const std::int32_t last = height_ - 1;
    const std::int16_t* rows[4];
    for (int t = 0; t < 4; ++t) {
        rows[t] = widened(std::min(tap.first + t, last));
    }
    sharpenRow(rows[0], rows[1], rows[2], rows[3], tap.weights, level_, gain_, out, outWidth_);
}

}  // namespace orvane::engine
