// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/page_tone.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/vector_rows.h"

namespace orvane::engine {

namespace {

// The tone mapping v ↦ v·K + toneBase, K = (255 − toneBase) / 255. toneBase is 255 − lineTone
// for a 32-bit lineTone, so it is exact as a double and |t| stays below 2^33: the truncation
// toward zero always fits int64. The product and the sum are each rounded to double.
std::int64_t toneOf(std::uint8_t v, double base, double scale) {
    const double scaled = static_cast<double>(v) * scale;
    return static_cast<std::int64_t>(scaled + base);
}

// The colour blend 0.78·t + 0.22·c. The picture's weight is the double 1.0 − 0.78
// (0.21999999999999997, not the double nearest 0.22), which shows on the page (an outline
// over 50 gives 10, not 11). Each product is rounded to double before the sum (the engine is
// built without contraction into fused multiply-adds) and the sum is truncated toward zero.
constexpr double kToneWeight = 0.78;
constexpr double kSourceWeight = 1.0 - kToneWeight;

std::int64_t blendOf(std::int64_t t, std::uint8_t c) {
    const double toned = kToneWeight * static_cast<double>(t);
    const double source = kSourceWeight * static_cast<double>(c);
    return static_cast<std::int64_t>(toned + source);
}

// Stored bytes keep the low eight bits of the integer result, whatever its range: this is how
// an out-of-range tone (a lineTone outside 0..255) ends up on the page.
std::uint8_t lowByte(std::int64_t value) {
    return static_cast<std::uint8_t>(value);
}

// The blend row of tone t as integer arithmetic (BlendLine), when it is one: t in 0..255, and
// an `add` for which every byte of `row` is the arithmetic's or, at a few c, one less. Of
// those, the one with the fewest such c.
BlendLine blendLineOf(std::int64_t t, const std::uint8_t* row) {
    BlendLine best;
    if (t < 0 || t > 255) {
        return best;
    }
    const std::int64_t around = 78 * t * 256 / 100;
    for (std::int64_t add = std::max<std::int64_t>(0, around - 256); add <= around + 256; ++add) {
        BlendLine line;
        line.add = static_cast<std::uint16_t>(add);
        line.exact = true;
        for (int c = 0; c < 256 && line.exact; ++c) {
            const std::int64_t sum = (c * std::int64_t{BlendLine::kMultiplier} >> 8) + add;
            const std::int64_t byte = sum >> 8;
            if (sum > 0xFFFF || (byte != row[c] && byte != row[c] + 1)) {
                line.exact = false;
            } else if (byte != row[c]) {
                if (line.exceptionCount == BlendLine::kMaxExceptions) {
                    line.exact = false;
                } else {
                    line.exceptions[line.exceptionCount++] = static_cast<std::uint8_t>(c);
                }
            }
        }
        if (line.exact && (!best.exact || line.exceptionCount < best.exceptionCount)) {
            best = line;
        }
    }
    return best;
}

}  // namespace

void ToneRowPlain(const PageTone& tone, const std::uint8_t* edges, const std::uint8_t* source,
                  std::uint8_t* out, std::ptrdiff_t first, std::ptrdiff_t end) {
    if (tone.colorize()) {
        for (std::ptrdiff_t x = first; x < end; ++x) {
            const std::uint8_t* blend = tone.blendRow(edges[x]);
            out[3 * x] = blend[source[3 * x]];
            out[3 * x + 1] = blend[source[3 * x + 1]];
            out[3 * x + 2] = blend[source[3 * x + 2]];
        }
        return;
    }
    const std::uint8_t* table = tone.toneTable();
    for (std::ptrdiff_t x = first; x < end; ++x) {
        const std::uint8_t t = table[edges[x]];
        out[3 * x] = t;
        out[3 * x + 1] = t;
        out[3 * x + 2] = t;
    }
}

PageTone PageTone::Toned(std::int64_t toneBase, bool colorize) {
    PageTone tone;
    tone.colorize_ = colorize;
    const double base = static_cast<double>(toneBase);
    const double scale = (255.0 - base) / 255.0;
    std::int64_t toned[256];
    tone.tone_.resize(256);
    for (int v = 0; v < 256; ++v) {
        toned[v] = toneOf(static_cast<std::uint8_t>(v), base, scale);
        tone.tone_[v] = lowByte(toned[v]);
    }
    if (colorize) {
        tone.blend_.resize(256 * 256);
        for (int v = 0; v < 256; ++v) {
            for (int c = 0; c < 256; ++c) {
                tone.blend_[256 * v + c] = lowByte(blendOf(toned[v], static_cast<std::uint8_t>(c)));
            }
        }
        tone.outlineBlend_ = blendLineOf(toned[0], tone.blendRow(0));
        tone.backgroundBlend_ = blendLineOf(toned[255], tone.blendRow(255));
    }
    return tone;
}

void ToneRow(const PageTone& tone, const std::uint8_t* edges, const std::uint8_t* source,
             std::uint8_t* out, std::int32_t width, Kernel kernel, RowStores stores) {
    if (const vector_rows::RowLoops* loops = kernel.loops()) {
        loops->toneRow(tone, edges, source, out, width, stores == RowStores::Streamed);
        return;
    }
    ToneRowPlain(tone, edges, source, out, 0, width);
}

}  // namespace orvane::engine
