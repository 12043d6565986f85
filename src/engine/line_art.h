// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The line-art filter as one pass over the picture's rows.
//
// Gray values of the last five picture rows are kept in a ring; a page row is made as soon as
// the rows its 5×5 window needs have come in, so a picture can be pushed row by row, top row
// first, while its page rows are taken row by row, top row first, with memory for a few rows
// only. The bytes are those of the literal five-stage pipeline: the gray values and edge values
// of row_filter.h, and the tone tables of PageTone.

#include <cstdint>
#include <memory>

#include "engine/page_tone.h"
#include "engine/row_filter.h"

namespace orvane::engine {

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
                Kernel kernel, std::int32_t firstRow = 0, std::int32_t endRow = -1,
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
    // Writes page row nextPageRow() into `out` (3·width bytes, blue, green, red) and moves on;
    // when `edges` is given, also its edge values (width bytes) there.
    void takePageRow(std::uint8_t* out, std::uint8_t* edges = nullptr);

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
