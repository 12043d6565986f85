// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/line_art.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <vector>

namespace orvane::engine {

namespace {

// Turns picture rows into page rows through a ring of gray rows, each kept in the slot of its row
// number modulo kWindowRows. pushSourceRow fills the slot of nextSource_, takePageRow reads the
// slots around nextPage_, and these two counters alone decide which call may come next.
int ringSlot(std::int32_t row) {
    return row % kWindowRows;
}

}  // namespace

struct LineArtRows::Buffers {
    std::vector<std::uint16_t> gray;         // a ring of kWindowRows rows of 16 × luma
    std::vector<std::uint16_t> columnSums;   // sums of five gray rows, at most 5 · 4080
    std::vector<std::uint8_t> edges;         // v of the page row being made
    std::vector<std::uint8_t> sourceCopies;  // kWindowRows picture rows, when colour needs them
    const std::uint8_t* sourceRows[kWindowRows] = {};
};

// A negative endRow stands for the picture's height; other bounds are clamped into the picture.
LineArtRows::LineArtRows(std::int32_t width, std::int32_t height, const EdgeRule& rule,
                         const PageTone& tone, Kernel kernel, std::int32_t firstRow,
                         std::int32_t endRow, bool sourceRowsStay)
    : width_(width),
      height_(height),
      rule_(rule),
      tone_(tone),
      kernel_(kernel),
      nextPage_(std::clamp(firstRow, 0, height)),
      pageEnd_(endRow < 0 ? height : std::clamp(endRow, nextPage_, height)),
      sourceRowsStay_(sourceRowsStay),
      buffers_(std::make_unique<Buffers>()) {
    // The window reaches two rows past each end of the band: page rows 10 to 19 of 100 need
    // picture rows 8 to 21.
    nextSource_ = std::max(0, nextPage_ - 2);
    sourceEnd_ = std::min(height_, pageEnd_ + 2);
    const auto w = static_cast<std::size_t>(std::max(width_, 0));
    buffers_->gray.resize(kWindowRows * w);
    buffers_->columnSums.resize(w);
    buffers_->edges.resize(w);
    if (tone_.colorize() && !sourceRowsStay_) {
        buffers_->sourceCopies.resize(kWindowRows * 3 * w);
    }
}

// Defined here because unique_ptr can only delete Buffers where the type is complete.
LineArtRows::~LineArtRows() = default;

bool LineArtRows::pageRowReady() const {
    // At the bottom the last picture row is enough: of 100 rows, page row 98 is ready once row 99
    // is in.
    return nextPage_ < pageEnd_ && nextSource_ - 1 >= std::min(nextPage_ + 2, height_ - 1);
}

void LineArtRows::pushSourceRow(const std::uint8_t* row) {
    // With page row 7 ready, pushing row 10 would overwrite row 5, which its window still reads.
    assert(needsSourceRow() && !pageRowReady());
    const int slot = ringSlot(nextSource_);
    const std::ptrdiff_t width = width_;
    GrayRow(row, buffers_->gray.data() + slot * width, width);
    if (tone_.colorize()) {
        if (sourceRowsStay_) {
            buffers_->sourceRows[slot] = row;
        } else {
            std::uint8_t* copy = buffers_->sourceCopies.data() + slot * 3 * width;
            std::memcpy(copy, row, static_cast<std::size_t>(3 * width));
            buffers_->sourceRows[slot] = copy;
        }
    }
    ++nextSource_;
}

void LineArtRows::takePageRow(std::uint8_t* out, std::uint8_t* edgesOut) {
    assert(pageRowReady());
    const std::int32_t p = nextPage_;
    const std::ptrdiff_t width = width_;
    std::uint8_t* edges = buffers_->edges.data();
    const std::uint8_t frame = rule_.frameValue();

    // In a picture under five rows high, every row takes this branch.
    if (width < 5 || p < 2 || p > height_ - 3) {
        // The window does not fit anywhere on this row: the response is 0 throughout.
        std::memset(edges, frame, static_cast<std::size_t>(width));
    } else {
        // Puts the ring back in picture order: for p = 6, rows 4 to 8 lie in slots 4, 0, 1, 2, 3.
        const std::uint16_t* window[kWindowRows];
        for (int k = 0; k < kWindowRows; ++k) {
            window[k] = buffers_->gray.data() + ringSlot(p - 2 + k) * width;
        }
        edges[0] = frame;
        edges[1] = frame;
        edges[width - 2] = frame;
        edges[width - 1] = frame;
        EdgeRow(window, rule_, buffers_->columnSums.data(), edges, width);
    }
    // Row p is still in its slot, as at most two later rows have been pushed.
    const std::uint8_t* source = tone_.colorize() ? buffers_->sourceRows[ringSlot(p)] : nullptr;
    ToneRow(tone_, edges, source, out, width_, kernel_);
    if (edgesOut != nullptr) {
        std::memcpy(edgesOut, edges, static_cast<std::size_t>(width));
    }
    // From here on row p − 2 is no longer needed, and the next push may reuse its slot.
    ++nextPage_;
}

}  // namespace orvane::engine
