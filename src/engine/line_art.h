// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The line-art filter as one pass over the picture's rows.
//
// Gray values of the last five picture rows are kept in a ring; a page row is made as soon as
// the rows its 5×5 window needs have come in, so a picture can be pushed row by row, top row
// first, while its page rows are taken row by row, top row first, with memory for a few rows
// only. The bytes are those of the literal five-stage pipeline: 16 × luma as
// (4809·G + 2449·R + 934·B) >> 9, the response r = 25·g − (sum of g over the 5×5 window),
// which is 24·g minus the 24 neighbours, 0 on the two-pixel frame, the edge rule of the pattern
// and the tone tables of PageTone.

#include <cstdint>
#include <memory>

#include "engine/page_tone.h"

namespace orvane::engine {

// The edge rule for one pattern: the page's untoned byte v for a response r. Holds no buffers
// and may be shared by several filters at once.
class EdgeRule {
public:
    explicit EdgeRule(std::int32_t pattern);

    // For every pattern from 0 to 127 the rule is a threshold: v = 0 when r ≤ −threshold(),
    // 255 otherwise.
    bool isThreshold() const { return isThreshold_; }
    std::int32_t threshold() const { return threshold_; }
    // v for any response, |r| ≤ 24 · 4080.
    std::uint8_t valueFor(std::int32_t r) const;
    // v on the frame, where r is 0.
    std::uint8_t frameValue() const { return frameValue_; }

private:
    std::int64_t d_;          // 16 · pattern, in 64 bits for any 32-bit pattern
    std::int64_t limit_;      // T = 2300 − d
    std::int32_t threshold_;  // T when the rule is a threshold
    bool isThreshold_;
    std::uint8_t frameValue_;
};

// Makes the page rows [firstRow, endRow) of a width × height picture (picture rows numbered
// top first). It wants the picture rows [max(0, firstRow − 2), min(height, endRow + 2)) in
// order; a page row can be taken once the rows up to two below it (or the last row) are in.
// Split a picture into bands of rows, one filter each, to make its page on several threads.
//
// Use: while needsSourceRow(), push the row nextSourceRow(); after each push, take every
// page row that is ready. A row may only be pushed while no page row is ready, which is what
// bounds the memory to a ring of five rows.
class LineArtRows {
public:
    // `rule` and `tone` must outlive the filter. Rows pushed are copied unless
    // `sourceRowsStay`, in which case a pushed row must stay valid and unchanged until the page
    // row of the same number has been taken (only read with colorize). Throws std::bad_alloc.
    LineArtRows(std::int32_t width, std::int32_t height, const EdgeRule& rule, const PageTone& tone,
                Kernel kernel = Kernel::Best, std::int32_t firstRow = 0, std::int32_t endRow = -1,
                bool sourceRowsStay = false);
    ~LineArtRows();
    LineArtRows(const LineArtRows&) = delete;
    LineArtRows& operator=(const LineArtRows&) = delete;

    bool needsSourceRow() const { return nextSource_ < sourceEnd_; }
    std::int32_t nextSourceRow() const { return nextSource_; }
    // Takes picture row nextSourceRow(): `width` pixels of blue, green, red bytes.
    void pushSourceRow(const std::uint8_t* row);

    bool pageRowReady() const;
    std::int32_t nextPageRow() const { return nextPage_; }
    // Writes page row nextPageRow() into `out` (3·width bytes, blue, green, red) and moves on.
    void takePageRow(std::uint8_t* out);

private:
    struct Buffers;

    std::int32_t width_;
    std::int32_t height_;
    const EdgeRule& rule_;
    const PageTone& tone_;
    Kernel kernel_;
    std::int32_t nextSource_;
    std::int32_t sourceEnd_;
    std::int32_t nextPage_;
    std::int32_t pageEnd_;
    bool sourceRowsStay_;
    std::unique_ptr<Buffers> buffers_;
};

}  // namespace orvane::engine
