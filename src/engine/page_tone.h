// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turning edge values into page bytes: the tone mapping and the colour blend as tables, and
// the tone row, the kernel that applies them.
//
// An edge value v is a byte: 0 for an outline pixel, 255 for background, other values only for
// a pattern outside 0..127. Every page byte is a function of v alone (without colour) or of v
// and the picture's byte c at the same place (with colour), so the double arithmetic is done
// once per call for each possible (v, c) and the rows are made by table look-up. The tables
// hold exactly the bytes the per-pixel arithmetic gives.

#include <cstdint>
#include <vector>

#include "engine/kernel.h"

namespace orvane::engine {

// A row of the colour blend, the page bytes over every picture byte c for one edge value, as
// integer arithmetic that vector code does in 16-bit lanes without a table: for a tone t in
// 0..255 the row is ⌊(⌊c · kMultiplier / 256⌋ + add) / 256⌋, with `add` chosen for t, except at
// the few c where the real blend is a whole number and the double sum falls just below it;
// there it is one less. Worked out and checked against the table for every c when the tables
// are made.
struct BlendLine {
    static constexpr std::uint16_t kMultiplier = 14418;  // 0.22 · 65536, rounded up
    static constexpr int kMaxExceptions = 8;
    bool exact = false;      // the arithmetic gives the row for every c
    std::uint16_t add = 0;   // about 0.78 · t · 256
    int exceptionCount = 0;  // the c whose byte is one less
    std::uint8_t exceptions[kMaxExceptions] = {};
};

class PageTone {
public:
    // The toned page for toneBase = 255 − lineTone: t = v·K + toneBase truncated toward zero,
    // K = (255 − toneBase) / 255; with colorize each channel receives 0.78·t + 0.22·c
    // truncated toward zero (each product rounded to double before the sum, and 0.22 the
    // double 1 − 0.78), otherwise t. Bytes keep the low eight bits of the integer.
    // Throws std::bad_alloc when the blend table cannot be had.
    static PageTone Toned(std::int64_t toneBase, bool colorize);

    bool colorize() const { return colorize_; }
    // The byte of every channel for edge value v when colorize is off.
    const std::uint8_t* toneTable() const { return tone_.data(); }
    // With colorize: 256 bytes, the page byte over picture byte c for edge value v.
    const std::uint8_t* blendRow(std::uint8_t v) const { return blend_.data() + 256 * v; }
    // With colorize: the blend rows of an outline (v = 0) and of background (v = 255).
    const BlendLine& outlineBlend() const { return outlineBlend_; }
    const BlendLine& backgroundBlend() const { return backgroundBlend_; }

private:
    bool colorize_ = false;
    BlendLine outlineBlend_;
    BlendLine backgroundBlend_;
    std::vector<std::uint8_t> tone_;   // 256 entries, by v
    std::vector<std::uint8_t> blend_;  // 256 × 256 entries, by v then c; empty without colour
};

// How ToneRow writes its row: into the cache (for rows that are read again at once, as by an
// encoder), or past it (for a whole page that is only drawn later: the page is not read into
// the cache before it is written, which saves a third of the memory traffic of re-toning).
enum class RowStores { Cached, Streamed };

// The tone row: writes one row of `width` page pixels (3 bytes each) into `out`. Pixel x takes
// its edge value from edges[x] and, with colorize, its picture bytes from source[3x .. 3x+2];
// `source` is not read otherwise and may then be null. Bytes after the last pixel are not
// touched.
void ToneRow(const PageTone& tone, const std::uint8_t* edges, const std::uint8_t* source,
             std::uint8_t* out, std::int32_t width, Kernel kernel,
             RowStores stores = RowStores::Cached);

}  // namespace orvane::engine
