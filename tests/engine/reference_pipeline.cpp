// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/reference_pipeline.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>

namespace orvane::engine::reference {

namespace {

// Sizes and offsets are taken in ptrdiff_t: a picture's byte size fits 32 bits, but the
// products that lead to it are formed before anything is known to be small.
std::ptrdiff_t elementCount(const ReferenceState& state) {
    return static_cast<std::ptrdiff_t>(state.width) * state.height;
}

// Stored bytes keep the low eight bits of the integer result, whatever its range: this is
// how an out-of-range tone (a lineTone outside 0..255) ends up on the page.
std::uint8_t lowByte(std::int64_t value) {
    return static_cast<std::uint8_t>(value);
}

// The tone mapping v ↦ v·K + toneBase with K = (255 − toneBase) / 255, which takes the
// background 255 to 255 and an outline 0 to toneBase. toneBase is held in 64 bits (it is
// 255 − lineTone for any 32-bit lineTone) and is exact as a double; the product and the sum
// are each rounded to double, and the result is truncated toward zero. |t| stays below 2^33,
// so the truncation always fits int64.
class ToneMap {
public:
    explicit ToneMap(std::int64_t toneBase)
        : base_(static_cast<double>(toneBase)), scale_((255.0 - base_) / 255.0) {}

    std::int64_t operator()(std::uint8_t v) const {
        const double scaled = static_cast<double>(v) * scale_;
        return static_cast<std::int64_t>(scaled + base_);
    }

private:
    double base_;
    double scale_;
};

// The colorize blend 0.78·t + 0.22·c. The picture's weight is the double 1.0 − 0.78
// (0.21999999999999997, not the double nearest 0.22), which makes a visible difference
// (an outline over 50 gives 10, not 11). Each product is rounded to double before the sum
// (the engine is built without contraction into fused multiply-adds), and the sum is
// truncated toward zero.
constexpr double kToneWeight = 0.78;
constexpr double kSourceWeight = 1.0 - kToneWeight;

std::int64_t blend(std::int64_t t, std::uint8_t c) {
    const double toned = kToneWeight * static_cast<double>(t);
    const double source = kSourceWeight * static_cast<double>(c);
    return static_cast<std::int64_t>(toned + source);
}

// Writes the three bytes of one toned page pixel from its untoned value v; with colorize the
// tone is blended with the picture's blue, green and red bytes at `source`.
void writeTonedPixel(const ToneMap& tone, bool colorize, std::uint8_t v, const std::uint8_t* source,
                     std::uint8_t* out) {
    const std::int64_t t = tone(v);
    for (int channel = 0; channel < 3; ++channel) {
        out[channel] = lowByte(colorize ? blend(t, source[channel]) : t);
    }
}

// The edge rule for one pixel whose 5×5 response is r. d and T are 64-bit because
// 16·pattern and 2300 − 16·pattern leave the 32-bit range for large patterns.
std::int16_t edgeValue(std::int32_t r, std::int64_t d, std::int64_t threshold) {
    const std::int64_t magnitude = r < 0 ? -static_cast<std::int64_t>(r) : r;
    std::int64_t e = magnitude < threshold ? 2048 : std::int64_t{r} + 2048;
    e = std::clamp<std::int64_t>(e, 0, 4080);
    // The order of the tests matters: with d ≥ 1920 (pattern ≥ 120) a flat area, e = 2048,
    // is an outline once d reaches 2048. Whenever the last case is reached d < e < 1920, so
    // the divisor is positive and the quotient lies in 0..4080. The product needs 64 bits
    // for a large negative pattern.
    if (e <= d) {
        return 0;
    }
    if (e >= 1920) {
        return 4080;
    }
    return static_cast<std::int16_t>((e - d) * 4080 / (1920 - d));
}

}  // namespace

void SplitPlanes(ReferenceState& state) {
    std::copy_n(state.sourceBits, state.imageSize, state.outputRows.data());
    const std::ptrdiff_t width = state.width;
    for (std::ptrdiff_t y = 0; y < state.height; ++y) {
        const std::uint8_t* row =
            state.outputRows.data() + (state.height - 1 - y) * std::ptrdiff_t{state.stride};
        const std::ptrdiff_t first = y * width;
        for (std::ptrdiff_t x = 0; x < width; ++x) {
            state.bluePlane[first + x] = row[3 * x];
            state.greenPlane[first + x] = row[3 * x + 1];
            state.redPlane[first + x] = row[3 * x + 2];
        }
    }
}

void ComputeGray(ReferenceState& state) {
    // The weights add up to 8192 = 16 · 512, so the shift by 9 leaves 16 × luma; the sum is
    // at most 8192 · 255 and fits 32 bits.
    const std::ptrdiff_t count = elementCount(state);
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        const std::int32_t sum = 4809 * std::int32_t{state.greenPlane[i]} +
                                 2449 * std::int32_t{state.redPlane[i]} +
                                 934 * std::int32_t{state.bluePlane[i]};
        state.grayPlane[i] = static_cast<std::int16_t>(sum >> 9);
    }
}

void DetectEdges(ReferenceState& state) {
    const std::int64_t d = 16 * static_cast<std::int64_t>(state.pattern);
    const std::int64_t threshold = 2300 - d;
    const std::ptrdiff_t width = state.width;
    const std::ptrdiff_t height = state.height;
    const std::int16_t* gray = state.grayPlane.get();

    for (std::ptrdiff_t y = 0; y < height; ++y) {
        for (std::ptrdiff_t x = 0; x < width; ++x) {
            // The 5×5 window does not fit on the two-pixel frame; its response is taken as 0.
            std::int32_t r = 0;
            const bool frame = y < 2 || y > height - 3 || x < 2 || x > width - 3;
            if (!frame) {
                // 24 times the centre minus its 24 neighbours: |r| ≤ 24 · 4080.
                const std::int32_t centre = gray[y * width + x];
                std::int32_t neighbours = 0;
                for (std::ptrdiff_t dy = -2; dy <= 2; ++dy) {
                    const std::int16_t* row = gray + (y + dy) * width + x;
                    for (std::ptrdiff_t dx = -2; dx <= 2; ++dx) {
                        neighbours += row[dx];
                    }
                }
                neighbours -= centre;
                r = 24 * centre - neighbours;
            }
            state.edgePlane[y * width + x] = edgeValue(r, d, threshold);
        }
    }
}

void ScaleEdges(ReferenceState& state) {
    const std::ptrdiff_t count = elementCount(state);
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        const std::int32_t scaled = std::clamp(16 * std::int32_t{state.edgePlane[i]}, 0, 65280);
        state.redPlane[i] = static_cast<std::uint16_t>(scaled);
    }
}

void ComposePage(ReferenceState& state, bool toned) {
    const ToneMap tone(state.toneBase);
    const bool colorize = state.colorize != 0;
    const std::ptrdiff_t width = state.width;
    for (std::ptrdiff_t y = 0; y < state.height; ++y) {
        const std::ptrdiff_t rowOffset = (state.height - 1 - y) * std::ptrdiff_t{state.stride};
        std::uint8_t* out = state.outputRows.data() + rowOffset;
        const std::uint8_t* source = state.sourceBits + rowOffset;
        for (std::ptrdiff_t x = 0; x < width; ++x) {
            // The high byte of the scaled edge: 0 for an outline, 255 for background.
            const auto v = static_cast<std::uint8_t>(state.redPlane[y * width + x] >> 8);
            std::uint8_t* pixel = out + 3 * x;
            if (toned) {
                writeTonedPixel(tone, colorize, v, source + 3 * x, pixel);
            } else {
                pixel[0] = v;
                pixel[1] = v;
                pixel[2] = v;
            }
        }
    }
}

void ReTonePage(std::int32_t lineTone, std::int32_t colorize, std::int32_t width,
                std::int32_t height, const std::uint8_t* edgeBits, const std::uint8_t* sourceBits,
                std::uint8_t* pageBits) {
    // The same tone map and blend as a toned ComposePage, so both give the same bytes.
    const ToneMap tone(255 - static_cast<std::int64_t>(lineTone));
    const bool blendWithSource = colorize != 0;
    const auto stride = static_cast<std::ptrdiff_t>(picture::StrideFor(width));
    for (std::ptrdiff_t m = 0; m < height; ++m) {
        const std::ptrdiff_t rowOffset = m * stride;
        for (std::ptrdiff_t x = 0; x < width; ++x) {
            const std::ptrdiff_t at = rowOffset + 3 * x;
            writeTonedPixel(tone, blendWithSource, edgeBits[at], sourceBits + at, pageBits + at);
        }
    }
}

ReferenceState ReferenceStateFor(const PictureRows& picture, const PageValues& values) {
    ReferenceState reference;
    reference.width = picture.width;
    reference.height = picture.height;
    reference.pattern = values.pattern;
    reference.toneBase = 255 - static_cast<std::int64_t>(values.lineTone);
    reference.colorize = values.colorize ? 1 : 0;
    reference.sourceBits = picture.bits;
    return reference;
}

void AllocateBuffers(ReferenceState& state) {
    const std::int64_t imageSize = picture::PixelBlockBytes(state.width, state.height);
    if (imageSize < 0) {
        throw std::bad_alloc();
    }
    state.stride = static_cast<std::int32_t>(picture::StrideFor(state.width));
    state.imageSize = static_cast<std::int32_t>(imageSize);
    const auto elements =
        static_cast<std::size_t>(state.width) * static_cast<std::size_t>(state.height);
    state.bluePlane.reset(new std::uint16_t[elements]);
    state.greenPlane.reset(new std::uint16_t[elements]);
    state.redPlane.reset(new std::uint16_t[elements]);
    state.grayPlane.reset(new std::int16_t[elements]);
    state.edgePlane.reset(new std::int16_t[elements]);
    state.outputRows = picture::PixelBlock::Uninitialized(static_cast<std::size_t>(imageSize));
}

picture::PixelBlock RunReference(const PictureRows& picture, const PageValues& values, bool toned) {
    ReferenceState state = ReferenceStateFor(picture, values);
    AllocateBuffers(state);
    SplitPlanes(state);
    ComputeGray(state);
    DetectEdges(state);
    ScaleEdges(state);
    ComposePage(state, toned);
    return std::move(state.outputRows);
}

}  // namespace orvane::engine::reference
