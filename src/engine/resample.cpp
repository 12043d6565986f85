// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/resample.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "engine/cloned_loops.h"

namespace orvane::engine {

namespace {

// Weights are fixed point with 14 fraction bits: 16384 is 1. The vertical pass keeps 6 fraction
// bits of its sums (a byte value times 64), which with the overshoot of a Lanczos kernel stays
// well inside 16 bits; the horizontal pass's sums, ±2^15 · 2^14 times the weights' total
// magnitude (below 2 for every kernel here), fit 32 bits.
constexpr int kWeightBits = 14;
constexpr std::int32_t kOne = 1 << kWeightBits;
constexpr int kMiddleBits = 6;
constexpr int kVerticalShift = kWeightBits - kMiddleBits;
constexpr int kHorizontalShift = kWeightBits + kMiddleBits;

double sinc(double x) {
    if (x == 0.0) {
        return 1.0;
    }
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

double lanczos(double x, int lobes) {
    return std::abs(x) < lobes ? sinc(x) * sinc(x / lobes) : 0.0;
}

// For every output position along one axis: the first input position it reads, how many, and
// their weights (maxCount slots per output position, the unused ones zero).
struct Taps {
    std::vector<std::int32_t> first;
    std::vector<std::int32_t> count;
    std::vector<std::int16_t> weights;
    std::int32_t maxCount = 0;

    const std::int16_t* weightsOf(std::int32_t out) const {
        return weights.data() + static_cast<std::size_t>(out) * maxCount;
    }
    std::int32_t last(std::int32_t out) const { return first[out] + count[out] - 1; }
};

// The real-valued weights of output position `out` over input positions [first, first + n),
// positions outside the input taken as the nearest edge position.
void realWeights(std::int32_t in, std::int32_t outSize, std::int32_t out, ResampleFilter filter,
                 std::vector<double>& weights, std::int32_t& first) {
    const double scale = static_cast<double>(in) / outSize;
    weights.clear();
    if (filter == ResampleFilter::Area) {
        // The output pixel covers [lo, hi) of the input; each input pixel counts by its share.
        const double lo = out * scale;
        const double hi = std::min<double>((out + 1) * scale, in);
        first = std::clamp(static_cast<std::int32_t>(std::floor(lo)), 0, in - 1);
        for (std::int32_t i = first; i < in && i < hi; ++i) {
            const double share = std::min<double>(hi, i + 1) - std::max<double>(lo, i);
            weights.push_back(std::max(share, 0.0));
        }
        return;
    }
    const int lobes = filter == ResampleFilter::Lanczos2 ? 2 : 3;
    const double widen = std::max(1.0, scale);
    const double radius = lobes * widen;
    // Pixel centres: output position o lies at input position (o + 0.5) · scale − 0.5.
    const double centre = (out + 0.5) * scale - 0.5;
    const auto lo = static_cast<std::int32_t>(std::ceil(centre - radius));
    const auto hi = static_cast<std::int32_t>(std::floor(centre + radius));
    first = std::clamp(lo, 0, in - 1);
    const std::int32_t last = std::clamp(hi, 0, in - 1);
    weights.assign(static_cast<std::size_t>(last - first + 1), 0.0);
    for (std::int32_t i = lo; i <= hi; ++i) {
        const std::int32_t at = std::clamp(i, 0, in - 1);
        weights[static_cast<std::size_t>(at - first)] += lanczos((i - centre) / widen, lobes);
    }
}

Taps makeTaps(std::int32_t in, std::int32_t out, ResampleFilter filter) {
    Taps taps;
    taps.first.resize(static_cast<std::size_t>(out));
    taps.count.resize(static_cast<std::size_t>(out));
    std::vector<std::vector<std::int16_t>> all(static_cast<std::size_t>(out));
    std::vector<double> real;
    for (std::int32_t o = 0; o < out; ++o) {
        std::int32_t first = 0;
        realWeights(in, out, o, filter, real, first);
        double sum = 0.0;
        for (double w : real) {
            sum += w;
        }
        std::vector<std::int16_t>& fixed = all[static_cast<std::size_t>(o)];
        std::int32_t total = 0;
        std::size_t largest = 0;
        for (std::size_t i = 0; i < real.size(); ++i) {
            const auto q = static_cast<std::int16_t>(std::lround(real[i] / sum * kOne));
            fixed.push_back(q);
            total += q;
            if (std::abs(q) > std::abs(fixed[largest])) {
                largest = i;
            }
        }
        // Rounding may leave the total a little off 1: the largest weight takes the rest, so
        // a flat area keeps its value exactly.
        fixed[largest] = static_cast<std::int16_t>(fixed[largest] + (kOne - total));
        // Positions of weight 0 at either end are not read at all.
        std::size_t begin = 0;
        std::size_t end = fixed.size();
        while (end - begin > 1 && fixed[begin] == 0) {
            ++begin;
        }
        while (end - begin > 1 && fixed[end - 1] == 0) {
            --end;
        }
        fixed.erase(fixed.begin() + static_cast<std::ptrdiff_t>(end), fixed.end());
        fixed.erase(fixed.begin(), fixed.begin() + static_cast<std::ptrdiff_t>(begin));
        taps.first[static_cast<std::size_t>(o)] = first + static_cast<std::int32_t>(begin);
        taps.count[static_cast<std::size_t>(o)] = static_cast<std::int32_t>(fixed.size());
        taps.maxCount = std::max(taps.maxCount, static_cast<std::int32_t>(fixed.size()));
    }
    taps.weights.assign(static_cast<std::size_t>(out) * taps.maxCount, 0);
    for (std::int32_t o = 0; o < out; ++o) {
        const std::vector<std::int16_t>& fixed = all[static_cast<std::size_t>(o)];
        std::copy(fixed.begin(), fixed.end(),
                  taps.weights.begin() + static_cast<std::ptrdiff_t>(o) * taps.maxCount);
    }
    return taps;
}

// sums[x] += weight · row[x] for n bytes.
ORVANE_CLONED_LOOP void accumulateRow(std::int32_t* sums, const std::uint8_t* row,
                                      std::int32_t weight, std::ptrdiff_t n) {
    for (std::ptrdiff_t x = 0; x < n; ++x) {
        sums[x] += weight * std::int32_t{row[x]};
    }
}

// middle[x] = sums[x] with kMiddleBits fraction bits, rounded.
ORVANE_CLONED_LOOP void narrowRow(const std::int32_t* sums, std::int16_t* middle,
                                  std::ptrdiff_t n) {
    constexpr std::int32_t half = 1 << (kVerticalShift - 1);
    for (std::ptrdiff_t x = 0; x < n; ++x) {
        middle[x] = static_cast<std::int16_t>((sums[x] + half) >> kVerticalShift);
    }
}

// One output row from the vertical pass's row: every output pixel a weighted sum of the
// `channels`-byte pixels the horizontal taps name, rounded and clamped to a byte.
template <int Channels>
void horizontalPass(const Taps& taps, const std::int16_t* middle, std::uint8_t* out,
                    std::int32_t outWidth) {
    constexpr std::int32_t half = 1 << (kHorizontalShift - 1);
    for (std::int32_t ox = 0; ox < outWidth; ++ox) {
        const std::int16_t* weights = taps.weightsOf(ox);
        const std::int16_t* pixels =
            middle + static_cast<std::ptrdiff_t>(taps.first[ox]) * Channels;
        const std::int32_t count = taps.count[ox];
        std::int32_t sums[Channels] = {};
        for (std::int32_t t = 0; t < count; ++t) {
            for (int c = 0; c < Channels; ++c) {
                sums[c] += std::int32_t{weights[t]} * pixels[t * Channels + c];
            }
        }
        for (int c = 0; c < Channels; ++c) {
            out[ox * Channels + c] =
                static_cast<std::uint8_t>(std::clamp((sums[c] + half) >> kHorizontalShift, 0, 255));
        }
    }
}

}  // namespace

struct RowResampler::Plan {
    Taps vertical;
    Taps horizontal;
    std::vector<std::uint8_t> ring;  // vertical.maxCount input rows
    std::vector<std::int32_t> sums;
    std::vector<std::int16_t> middle;
    std::size_t rowBytes = 0;
};

RowResampler::RowResampler(std::int32_t inWidth, std::int32_t inHeight, std::int32_t outWidth,
                           std::int32_t outHeight, int channels, ResampleFilter filter)
    : inHeight_(inHeight),
      outWidth_(outWidth),
      outHeight_(outHeight),
      channels_(channels),
      plan_(std::make_unique<Plan>()) {
    assert(inWidth > 0 && inHeight > 0 && outWidth > 0 && outHeight > 0);
    assert(channels >= 1 && channels <= 4);
    plan_->vertical = makeTaps(inHeight, outHeight, filter);
    plan_->horizontal = makeTaps(inWidth, outWidth, filter);
    plan_->rowBytes = static_cast<std::size_t>(inWidth) * static_cast<std::size_t>(channels);
    plan_->ring.resize(plan_->rowBytes * static_cast<std::size_t>(plan_->vertical.maxCount));
    plan_->sums.resize(plan_->rowBytes);
    plan_->middle.resize(plan_->rowBytes);
}

RowResampler::~RowResampler() = default;

void RowResampler::pushInputRow(const std::uint8_t* row) {
    assert(needsInputRow() && !outputRowReady());
    const auto slot = static_cast<std::size_t>(nextInput_ % plan_->vertical.maxCount);
    std::memcpy(plan_->ring.data() + slot * plan_->rowBytes, row, plan_->rowBytes);
    ++nextInput_;
}

bool RowResampler::outputRowReady() const {
    return nextOutput_ < outHeight_ && plan_->vertical.last(nextOutput_) < nextInput_;
}

void RowResampler::takeOutputRow(std::uint8_t* out) {
    assert(outputRowReady());
    const Taps& vertical = plan_->vertical;
    const std::int16_t* weights = vertical.weightsOf(nextOutput_);
    const auto n = static_cast<std::ptrdiff_t>(plan_->rowBytes);
    std::int32_t* sums = plan_->sums.data();
    std::fill(sums, sums + n, 0);
    for (std::int32_t t = 0; t < vertical.count[nextOutput_]; ++t) {
        const auto slot =
            static_cast<std::size_t>((vertical.first[nextOutput_] + t) % vertical.maxCount);
        accumulateRow(sums, plan_->ring.data() + slot * plan_->rowBytes, weights[t], n);
    }
    narrowRow(sums, plan_->middle.data(), n);
    switch (channels_) {
        case 1:
            horizontalPass<1>(plan_->horizontal, plan_->middle.data(), out, outWidth_);
            break;
        case 2:
            horizontalPass<2>(plan_->horizontal, plan_->middle.data(), out, outWidth_);
            break;
        case 3:
            horizontalPass<3>(plan_->horizontal, plan_->middle.data(), out, outWidth_);
            break;
        default:
            horizontalPass<4>(plan_->horizontal, plan_->middle.data(), out, outWidth_);
            break;
    }
    ++nextOutput_;
}

picture::DibImage ResamplePicture(const picture::DibImage& source, std::int32_t width,
                                  std::int32_t height, ResampleFilter filter) {
    picture::DibImage result;
    result.width = width;
    result.height = height;
    result.bits = picture::PixelBlock::Zeroed(static_cast<std::size_t>(result.imageSize()));
    RowResampler resampler(source.width, source.height, width, height, 3, filter);
    // Picture row y (top first) is memory row height − 1 − y.
    RunResampler(
        resampler, [&](std::int32_t y) { return source.pixel(0, source.height - 1 - y); },
        [&](std::int32_t y) { return result.pixel(0, height - 1 - y); });
    return result;
}

void ResamplePlane(const std::uint8_t* plane, std::int32_t width, std::int32_t height,
                   std::ptrdiff_t stride, std::uint8_t* out, std::int32_t outWidth,
                   std::int32_t outHeight, ResampleFilter filter) {
    RowResampler resampler(width, height, outWidth, outHeight, 1, filter);
    RunResampler(
        resampler, [&](std::int32_t y) { return plane + y * stride; },
        [&](std::int32_t y) { return out + static_cast<std::ptrdiff_t>(y) * outWidth; });
}

}  // namespace orvane::engine
