// SPDX-License-Identifier: GPL-3.0-or-later
// The vector forms of the row loops and the tone row, written once with Highway and compiled
// for every instruction set it knows (this file is included once for each by
// foreach_target.h). Each instruction set's loops are gathered in a table (RowLoops) that a
// Kernel points to; which one runs is the caller's choice, never the library's dispatch. All
// the arithmetic is integer, so every instruction set gives the bytes of the plain loops.

// AVX-512 with VBMI is compiled in too (the library leaves it out unless asked).
#ifndef HWY_WANT_AVX3_DL
#define HWY_WANT_AVX3_DL
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/kernel.h"
#include "engine/vector_rows.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/vector_rows.cpp"
#include "hwy/cache_control.h"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace orvane::engine::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// 16 × luma = (4809·G + 2449·R + 934·B) >> 9 in 32-bit lanes: the sum reaches 8192 · 255.
void GrayRowV(const std::uint8_t* bgr, std::uint16_t* gray, std::ptrdiff_t width) {
    const hn::ScalableTag<std::uint32_t> d32;
    const hn::Rebind<std::uint8_t, decltype(d32)> d8;
    const hn::Rebind<std::uint16_t, decltype(d32)> d16;
    const hn::RebindToSigned<decltype(d32)> di32;
    const auto n = static_cast<std::ptrdiff_t>(hn::Lanes(d32));
    const auto wb = hn::Set(d32, 934u);
    const auto wg = hn::Set(d32, 4809u);
    const auto wr = hn::Set(d32, 2449u);
    std::ptrdiff_t x = 0;
    for (; x + n <= width; x += n) {
        hn::Vec<decltype(d8)> b, g, r;
        hn::LoadInterleaved3(d8, bgr + 3 * x, b, g, r);
        const auto sum =
            hn::Add(hn::Add(hn::Mul(hn::PromoteTo(d32, g), wg), hn::Mul(hn::PromoteTo(d32, r), wr)),
                    hn::Mul(hn::PromoteTo(d32, b), wb));
        hn::StoreU(hn::DemoteTo(d16, hn::BitCast(di32, hn::ShiftRight<9>(sum))), d16, gray + x);
    }
    for (; x < width; ++x) {
        const std::uint32_t sum =
            4809u * bgr[3 * x + 1] + 2449u * bgr[3 * x + 2] + 934u * bgr[3 * x];
        gray[x] = static_cast<std::uint16_t>(sum >> 9);
    }
}

// Five gray values are at most 5 · 4080 and fit 16 bits.
void ColumnSumsV(const std::uint16_t* const* window, std::uint16_t* sums, std::ptrdiff_t width) {
    const hn::ScalableTag<std::uint16_t> d;
    const auto n = static_cast<std::ptrdiff_t>(hn::Lanes(d));
    const std::uint16_t* const r0 = window[0];
    const std::uint16_t* const r1 = window[1];
    const std::uint16_t* const r2 = window[2];
    const std::uint16_t* const r3 = window[3];
    const std::uint16_t* const r4 = window[4];
    std::ptrdiff_t x = 0;
    for (; x + n <= width; x += n) {
        const auto upper = hn::Add(hn::LoadU(d, r0 + x), hn::LoadU(d, r1 + x));
        const auto lower = hn::Add(hn::LoadU(d, r3 + x), hn::LoadU(d, r4 + x));
        hn::StoreU(hn::Add(hn::Add(upper, lower), hn::LoadU(d, r2 + x)), d, sums + x);
    }
    for (; x < width; ++x) {
        sums[x] = static_cast<std::uint16_t>(r0[x] + r1[x] + r2[x] + r3[x] + r4[x]);
    }
}

// The window's sum reaches 25 · 4080, beyond 16 bits: 32-bit lanes.
void ThresholdEdgesV(const std::uint16_t* sums, const std::uint16_t* centre, std::int32_t threshold,
                     std::uint8_t* edges, std::ptrdiff_t width) {
    const hn::ScalableTag<std::int32_t> d32;
    const hn::Rebind<std::uint16_t, decltype(d32)> d16;
    const hn::Rebind<std::uint8_t, decltype(d32)> d8;
    const auto n = static_cast<std::ptrdiff_t>(hn::Lanes(d32));
    const auto limit = hn::Set(d32, threshold);
    const auto background = hn::Set(d32, 255);
    const auto twentyFive = hn::Set(d32, 25);
    const auto sumAt = [&](std::ptrdiff_t x) {
        return hn::PromoteTo(d32, hn::LoadU(d16, sums + x));
    };
    const std::ptrdiff_t end = width - 2;
    std::ptrdiff_t x = 2;
    for (; x + n <= end; x += n) {
        const auto total = hn::Add(
            hn::Add(hn::Add(sumAt(x - 2), sumAt(x - 1)), hn::Add(sumAt(x + 1), sumAt(x + 2))),
            sumAt(x));
        const auto g = hn::PromoteTo(d32, hn::LoadU(d16, centre + x));
        const auto darkness = hn::Sub(total, hn::Mul(g, twentyFive));  // −r
        const auto v = hn::IfThenElseZero(hn::Lt(darkness, limit), background);
        hn::StoreU(hn::DemoteTo(d8, v), d8, edges + x);
    }
    for (; x < end; ++x) {
        const std::int32_t total =
            std::int32_t{sums[x - 2]} + sums[x - 1] + sums[x] + sums[x + 1] + sums[x + 2];
        edges[x] = total - 25 * std::int32_t{centre[x]} >= threshold ? 0 : 255;
    }
}

#if HWY_TARGET == HWY_SCALAR
// Vectors of one lane (a build for a processor the library has no vectors for): the plain
// tone row.
void ToneRowV(const PageTone& tone, const std::uint8_t* edges, const std::uint8_t* source,
              std::uint8_t* out, std::ptrdiff_t width, bool) {
    ToneRowPlain(tone, edges, source, out, 0, width);
}
#else
// One blend row (BlendLine) over the picture bytes of a vector, in 16-bit lanes that hold two
// bytes each: the even byte moved up and the odd one masked, each times the multiplier (the
// high half of the product), plus the line's `add` (in every lane of `add`), leave the page
// byte in the high byte of the lane. With kExceptions, the line's exceptions are one less.
template <bool kExceptions, class D8, class V16, class V8>
V8 blend(D8 d8, V16 add, const BlendLine& line, V8 c) {
    const hn::Repartition<std::uint16_t, D8> d16;
    const auto pairs = hn::BitCast(d16, c);
    const auto multiplier = hn::Set(d16, BlendLine::kMultiplier);
    const auto high = hn::Set(d16, 0xFF00);
    const auto even = hn::Add(hn::MulHigh(hn::ShiftLeft<8>(pairs), multiplier), add);
    const auto odd = hn::Add(hn::MulHigh(hn::And(pairs, high), multiplier), add);
    auto page = hn::BitCast(d8, hn::Or(hn::ShiftRight<8>(even), hn::And(odd, high)));
    if constexpr (kExceptions) {
        for (int i = 0; i < line.exceptionCount; ++i) {
            // A true lane is all ones, −1: one less there.
            page = hn::Add(page, hn::VecFromMask(d8, hn::Eq(c, hn::Set(d8, line.exceptions[i]))));
        }
    }
    return page;
}

// The blend row of each byte's own edge value over the picture bytes of a vector, for blend
// rows without exceptions: `e` holds each byte's edge value, 0 (outline) or 255 (background).
// The arithmetic of blend() with an `add` chosen for each byte: the even byte of a 16-bit lane
// takes it by the sign of its edge value moved up, the odd byte by the sign of its own.
template <class D8, class V16, class V8>
V8 blendEither(D8 d8, V16 outlineAdd, V16 backgroundAdd, V8 e, V8 c) {
    const hn::Repartition<std::uint16_t, D8> d16;
    const hn::RebindToSigned<decltype(d16)> di16;
    const auto edges = hn::BitCast(di16, e);
    const auto evenIsBackground =
        hn::MaskFromVec(hn::BitCast(d16, hn::BroadcastSignBit(hn::ShiftLeft<8>(edges))));
    const auto oddIsBackground = hn::MaskFromVec(hn::BitCast(d16, hn::BroadcastSignBit(edges)));
    const auto pairs = hn::BitCast(d16, c);
    const auto multiplier = hn::Set(d16, BlendLine::kMultiplier);
    const auto high = hn::Set(d16, 0xFF00);
    const auto even = hn::Add(hn::MulHigh(hn::ShiftLeft<8>(pairs), multiplier),
                              hn::IfThenElse(evenIsBackground, backgroundAdd, outlineAdd));
    const auto odd = hn::Add(hn::MulHigh(hn::And(pairs, high), multiplier),
                             hn::IfThenElse(oddIsBackground, backgroundAdd, outlineAdd));
    return hn::BitCast(d8, hn::Or(hn::ShiftRight<8>(even), hn::And(odd, high)));
}

// Writes a vector of page bytes at `to`, past the cache when streamed (`to` is then aligned).
template <class D8, class V8>
void storeBytes(D8 d8, V8 bytes, std::uint8_t* to, bool streamed) {
    if (streamed) {
        hn::Stream(bytes, d8, to);
    } else {
        hn::StoreU(bytes, d8, to);
    }
}

// A step's edge values (or tones) spread over the bytes of their pixels, each three times:
// spreadBytes fills `spread` with them, and spreadVector gives its vector k of three. Vectors
// of 16 bytes do without memory: each of the three is one byte shuffle of the step's vector.
#if HWY_MAX_BYTES == 16
struct SpreadIndex {
    HWY_ALIGN std::uint8_t bytes[48];
    constexpr SpreadIndex() : bytes() {
        for (int i = 0; i < 48; ++i) {
            bytes[i] = static_cast<std::uint8_t>(i / 3);
        }
    }
};
constexpr SpreadIndex kSpreadIndex;

template <class D8, class V8>
void spreadBytes(D8, V8, std::uint8_t*) {}

template <class D8, class V8>
V8 spreadVector(D8 d8, V8 v, const std::uint8_t*, std::ptrdiff_t k) {
    return hn::TableLookupBytes(v, hn::Load(d8, kSpreadIndex.bytes + 16 * k));
}
#else
template <class D8, class V8>
void spreadBytes(D8 d8, V8 v, std::uint8_t* spread) {
    hn::StoreInterleaved3(v, v, v, d8, spread);
}

template <class D8, class V8>
V8 spreadVector(D8 d8, V8, const std::uint8_t* spread, std::ptrdiff_t k) {
    return hn::Load(d8, spread + k * static_cast<std::ptrdiff_t>(hn::Lanes(d8)));
}
#endif

// A step whose pixels all have one edge value: every byte takes its tone, or with colorize
// its blend row over the picture byte.
template <bool kColorize, bool kExceptions, class D8, class V8, class V16>
void toneUniformStep(D8 d8, V8 tone, V16 add, const BlendLine& line, const std::uint8_t* from,
                     std::uint8_t* to, bool streamed) {
    const auto n = static_cast<std::ptrdiff_t>(hn::Lanes(d8));
    for (std::ptrdiff_t k = 0; k < 3; ++k) {
        if constexpr (kColorize) {
            storeBytes(d8, blend<kExceptions>(d8, add, line, hn::LoadU(d8, from + k * n)),
                       to + k * n, streamed);
        } else {
            storeBytes(d8, tone, to + k * n, streamed);
        }
    }
}

// The whole vector steps of a tone row from pixel x on; returns the first pixel left. A step
// whose edge values are all background (most of a page) or all outline needs no
// pixel-by-pixel work: every byte of it takes the same table or blend row. A step of both
// spreads the edge values over the three bytes of their pixels first. Any other edge value
// (only a pattern outside 0..127 makes one) leaves the step to the plain code. Everything the
// loop reads of the PageTone is taken into registers first: the page stores could alias it,
// and the compiler would then read it again after every store. kExceptions is false when
// neither blend row has exceptions (every line tone but a few), which drops their loops.
template <bool kColorize, bool kExceptions>
std::ptrdiff_t toneSteps(const PageTone& tone, const std::uint8_t* edges,
                         const std::uint8_t* source, std::uint8_t* out, std::ptrdiff_t x,
                         std::ptrdiff_t width, bool streamed) {
    const hn::ScalableTag<std::uint8_t> d8;
    const hn::Repartition<std::uint16_t, decltype(d8)> d16;
    const auto n = static_cast<std::ptrdiff_t>(hn::Lanes(d8));
    HWY_ALIGN std::uint8_t spread[3 * hn::MaxLanes(d8)];
    const auto zero = hn::Zero(d8);
    const auto full = hn::Set(d8, 0xFF);
    const std::uint8_t* table = tone.toneTable();
    const auto outlineTone = hn::Set(d8, table[0]);
    const auto backgroundTone = hn::Set(d8, table[255]);
    const BlendLine outlineBlend = tone.outlineBlend();
    const BlendLine backgroundBlend = tone.backgroundBlend();
    const auto outlineAdd = hn::Set(d16, outlineBlend.add);
    const auto backgroundAdd = hn::Set(d16, backgroundBlend.add);
    for (; x + n <= width; x += n) {
        const auto v = hn::LoadU(d8, edges + x);
        const auto isOutline = hn::Eq(v, zero);
        const auto isBackground = hn::Eq(v, full);
        std::uint8_t* to = out + 3 * x;
        const std::uint8_t* from = source + 3 * x;
        if (hn::AllTrue(d8, isBackground)) {
            toneUniformStep<kColorize, kExceptions>(d8, backgroundTone, backgroundAdd,
                                                    backgroundBlend, from, to, streamed);
            continue;
        }
        if (hn::AllTrue(d8, isOutline)) {
            toneUniformStep<kColorize, kExceptions>(d8, outlineTone, outlineAdd, outlineBlend, from,
                                                    to, streamed);
            continue;
        }
        if (!hn::AllTrue(d8, hn::Or(isOutline, isBackground))) {
            ToneRowPlain(tone, edges, source, out, x, x + n);
            continue;
        }
        if constexpr (kColorize) {
            spreadBytes(d8, v, spread);
            for (std::ptrdiff_t k = 0; k < 3; ++k) {
                const auto c = hn::LoadU(d8, from + k * n);
                const auto e = spreadVector(d8, v, spread, k);
                if constexpr (kExceptions) {
                    const auto outline = hn::Eq(e, zero);
                    storeBytes(d8,
                               hn::IfThenElse(outline, blend<true>(d8, outlineAdd, outlineBlend, c),
                                              blend<true>(d8, backgroundAdd, backgroundBlend, c)),
                               to + k * n, streamed);
                } else {
                    storeBytes(d8, blendEither(d8, outlineAdd, backgroundAdd, e, c), to + k * n,
                               streamed);
                }
            }
        } else {
            const auto t = hn::IfThenElse(isOutline, outlineTone, backgroundTone);
            spreadBytes(d8, t, spread);
            for (std::ptrdiff_t k = 0; k < 3; ++k) {
                storeBytes(d8, spreadVector(d8, t, spread, k), to + k * n, streamed);
            }
        }
    }
    return x;
}

// Colorized rows whose blend rows have no integer form (a line tone outside 0..255) go the
// plain way.
void ToneRowV(const PageTone& tone, const std::uint8_t* edges, const std::uint8_t* source,
              std::uint8_t* out, std::ptrdiff_t width, bool streamed) {
    const hn::ScalableTag<std::uint8_t> d8;
    const auto n = static_cast<std::ptrdiff_t>(hn::Lanes(d8));
    const bool colorize = tone.colorize();
    if (colorize && !(tone.outlineBlend().exact && tone.backgroundBlend().exact)) {
        ToneRowPlain(tone, edges, source, out, 0, width);
        return;
    }
    // Streamed stores start where out + 3·x is aligned to a vector; 3 has the inverse 43
    // modulo any power of two up to 128, which gives the first such x, and a step of n pixels
    // keeps the alignment. The pixels before it go the plain way.
    std::ptrdiff_t x = 0;
    if (streamed) {
        const auto misalignment = static_cast<std::ptrdiff_t>(
            reinterpret_cast<std::uintptr_t>(out) % static_cast<std::uintptr_t>(n));
        x = std::min<std::ptrdiff_t>(width, (43 * ((n - misalignment) % n)) % n);
        ToneRowPlain(tone, edges, source, out, 0, x);
    }
    if (!colorize) {
        x = toneSteps<false, false>(tone, edges, source, out, x, width, streamed);
    } else if (tone.outlineBlend().exceptionCount == 0 &&
               tone.backgroundBlend().exceptionCount == 0) {
        x = toneSteps<true, false>(tone, edges, source, out, x, width, streamed);
    } else {
        x = toneSteps<true, true>(tone, edges, source, out, x, width, streamed);
    }
    ToneRowPlain(tone, edges, source, out, x, width);
    if (streamed) {
        hwy::FlushStream();  // the streamed stores are seen before anything that follows
    }
}
#endif  // HWY_TARGET == HWY_SCALAR

// The loops of this instruction set, for the Kernel that names it: data only, so that it is
// read on any processor, whatever the instruction set its functions need.
const vector_rows::RowLoops kRowLoops{HWY_TARGET, &GrayRowV, &ColumnSumsV, &ThresholdEdgesV,
                                      &ToneRowV};

}  // namespace orvane::engine::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace orvane::engine {

namespace {

// The loops of every instruction set compiled in, best first (a lower bit is a better
// target): the library's list of targets for this processor architecture and its portable
// fallback, which may also be the baseline target listed before it. A table of pointers to
// constant tables, made once.
const std::vector<const vector_rows::RowLoops*>& compiledLoops() {
    static const std::vector<const vector_rows::RowLoops*> loops = [] {
#ifdef HWY_CHOOSE_TARGET_LIST
        const vector_rows::RowLoops* const listed[] = {HWY_CHOOSE_TARGET_LIST(kRowLoops),
                                                       HWY_CHOOSE_FALLBACK(kRowLoops)};
#else
        // An architecture the library has no list of targets for: its baseline alone.
        const vector_rows::RowLoops* const listed[] = {&HWY_STATIC_DISPATCH(kRowLoops)};
#endif
        std::vector<const vector_rows::RowLoops*> all;
        for (const vector_rows::RowLoops* entry : listed) {
            if (entry != nullptr && std::find(all.begin(), all.end(), entry) == all.end()) {
                all.push_back(entry);
            }
        }
        std::sort(all.begin(), all.end(),
                  [](const vector_rows::RowLoops* a, const vector_rows::RowLoops* b) {
                      return a->target < b->target;
                  });
        return all;
    }();
    return loops;
}

// The loops of the instruction sets this processor runs, best first, found out once: what a
// processor offers does not change while a program runs.
const std::vector<const vector_rows::RowLoops*>& runnableLoops() {
    static const std::vector<const vector_rows::RowLoops*> runnable = [] {
        const std::int64_t offered = hwy::SupportedTargets();
        std::vector<const vector_rows::RowLoops*> loops;
        for (const vector_rows::RowLoops* compiled : compiledLoops()) {
            if ((compiled->target & offered) != 0) {
                loops.push_back(compiled);
            }
        }
        return loops;
    }();
    return runnable;
}

}  // namespace

std::vector<VectorTarget> SupportedVectorTargets() {
    std::vector<VectorTarget> targets;
    for (const vector_rows::RowLoops* loops : runnableLoops()) {
        targets.push_back({loops->target, hwy::TargetName(loops->target)});
    }
    return targets;
}

Kernel Kernel::Best() {
    // The portable fallback is always runnable, so the list is never empty.
    return Kernel(runnableLoops().front());
}

std::optional<Kernel> Kernel::ForTarget(std::int64_t target) {
    for (const vector_rows::RowLoops* loops : runnableLoops()) {
        if (loops->target == target) {
            return Kernel(loops);
        }
    }
    return std::nullopt;
}

std::optional<Kernel> Kernel::Named(std::string_view name) {
    if (name == "plain") {
        return Plain();
    }
    for (const vector_rows::RowLoops* loops : runnableLoops()) {
        if (name == hwy::TargetName(loops->target)) {
            return Kernel(loops);
        }
    }
    return std::nullopt;
}

VectorTarget Kernel::target() const {
    if (loops_ == nullptr) {
        return {0, "plain"};
    }
    return {loops_->target, hwy::TargetName(loops_->target)};
}

bool Kernel::vectorInstructions() const {
    return loops_ != nullptr && loops_->target != HWY_EMU128 && loops_->target != HWY_SCALAR;
}

}  // namespace orvane::engine
#endif  // HWY_ONCE
