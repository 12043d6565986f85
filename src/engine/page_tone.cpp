// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/page_tone.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>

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

void toneRowPlain(const PageTone& tone, const std::uint8_t* edges, const std::uint8_t* source,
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

#if defined(__x86_64__)
// The vector kernel: 64 pixels (192 page bytes) a step with AVX-512 byte permutes, which look
// up a 256-entry byte table in four registers exactly. Without colour any edge value is looked
// up; with colour the two tables of the outline (v = 0) and the background (v = 255) are held
// in registers, and a step whose edge values are not all 0 or 255 (only a pattern outside
// 0..127 makes such values) is left to the plain code.
#define ORVANE_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))

struct Table256 {
    __m512i q0, q1, q2, q3;
};

ORVANE_VBMI Table256 loadTable(const std::uint8_t* table) {
    return {_mm512_loadu_si512(table), _mm512_loadu_si512(table + 64),
            _mm512_loadu_si512(table + 128), _mm512_loadu_si512(table + 192)};
}

// table[index] for each of the 64 bytes: bits 0..6 pick within a half of 128 entries, bit 7
// picks the half.
ORVANE_VBMI __m512i lookUp(const Table256& table, __m512i index) {
    const __m512i low = _mm512_permutex2var_epi8(table.q0, index, table.q1);
    const __m512i high = _mm512_permutex2var_epi8(table.q2, index, table.q3);
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(index), low, high);
}

// Byte indices that spread 64 per-pixel values over 192 bytes, three bytes a pixel: byte j of
// output register k takes value (64k + j) / 3.
// A byte permute within one register. (The zero-masking form, because the plain intrinsic of
// some compilers starts from an undefined register and trips their uninitialised-use warning.)
ORVANE_VBMI __m512i permute(__m512i index, __m512i bytes) {
    return _mm512_maskz_permutexvar_epi8(~__mmask64{0}, index, bytes);
}

ORVANE_VBMI __m512i spreadIndex(int k) {
    alignas(64) std::uint8_t index[64];
    for (int j = 0; j < 64; ++j) {
        index[j] = static_cast<std::uint8_t>((64 * k + j) / 3);
    }
    return _mm512_load_si512(index);
}

// The row's store of 64 bytes at `to`: streamed stores need 64-byte alignment, which the caller
// arranges.
ORVANE_VBMI void storeRow(std::uint8_t* to, __m512i bytes, bool streamed) {
    if (streamed) {
        _mm512_stream_si512(reinterpret_cast<__m512i*>(to), bytes);
    } else {
        _mm512_storeu_si512(to, bytes);
    }
}

ORVANE_VBMI void toneRowVbmi(const PageTone& tone, const std::uint8_t* edges,
                             const std::uint8_t* source, std::uint8_t* out, std::ptrdiff_t width,
                             bool streamed) {
    const __m512i spread[3] = {spreadIndex(0), spreadIndex(1), spreadIndex(2)};
    const bool colorize = tone.colorize();
    const Table256 toneTable = loadTable(tone.toneTable());
    const Table256 outline = loadTable(colorize ? tone.blendRow(0) : tone.toneTable());
    const Table256 background = loadTable(colorize ? tone.blendRow(255) : tone.toneTable());

    // Streamed stores start where the output is 64-byte aligned: 64 pixels are 192 bytes, so
    // once out + 3·x is aligned it stays so. 3 · 43 ≡ 1 (mod 64) gives the first such x; the
    // pixels before it go the plain way.
    std::ptrdiff_t x = 0;
    if (streamed) {
        const auto misalignment =
            static_cast<std::ptrdiff_t>(reinterpret_cast<std::uintptr_t>(out) % 64);
        x = std::min<std::ptrdiff_t>(width, (43 * ((64 - misalignment) % 64)) % 64);
        toneRowPlain(tone, edges, source, out, 0, x);
    }
    for (; x + 64 <= width; x += 64) {
        const __m512i v = _mm512_loadu_si512(edges + x);
        std::uint8_t* to = out + 3 * x;
        if (!colorize) {
            const __m512i t = lookUp(toneTable, v);
            for (int k = 0; k < 3; ++k) {
                storeRow(to + 64 * k, permute(spread[k], t), streamed);
            }
            continue;
        }
        const __mmask64 twoValued = _mm512_cmpeq_epi8_mask(v, _mm512_setzero_si512()) |
                                    _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(-1));
        if (twoValued != ~__mmask64{0}) {
            toneRowPlain(tone, edges, source, out, x, x + 64);
            continue;
        }
        const std::uint8_t* from = source + 3 * x;
        for (int k = 0; k < 3; ++k) {
            const __mmask64 isBackground = _mm512_movepi8_mask(permute(spread[k], v));
            const __m512i c = _mm512_loadu_si512(from + 64 * k);
            const __m512i page =
                _mm512_mask_blend_epi8(isBackground, lookUp(outline, c), lookUp(background, c));
            storeRow(to + 64 * k, page, streamed);
        }
    }
    toneRowPlain(tone, edges, source, out, x, width);
    if (streamed) {
        _mm_sfence();  // the streamed stores are seen before anything that follows
    }
}

#endif  // defined(__x86_64__)

}  // namespace

bool VectorKernelAvailable() {
    // Decided on each call: the processor does not change under a running program, and the
    // check is a few instructions against a conversion of many rows.
#if defined(__x86_64__)
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi");
#else
    return false;
#endif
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
    }
    return tone;
}

void ToneRow(const PageTone& tone, const std::uint8_t* edges, const std::uint8_t* source,
             std::uint8_t* out, std::int32_t width, Kernel kernel, RowStores stores) {
#if defined(__x86_64__)
    if (kernel == Kernel::Best && VectorKernelAvailable()) {
        toneRowVbmi(tone, edges, source, out, width, stores == RowStores::Streamed);
        return;
    }
#else
    (void)stores;
    (void)kernel;
#endif
    toneRowPlain(tone, edges, source, out, 0, width);
}

}  // namespace orvane::engine
