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

namespace orvane::engine {

// Which code makes the rows. Best takes the widest vector instructions that the processor
// offers (decided at run time) and the plain code otherwise; Plain always takes the plain
// code. Both give the same bytes.
enum class Kernel { Best, Plain };

// True when Best runs vector code on this processor.
bool VectorKernelAvailable();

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

private:
    bool colorize_ = false;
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
