// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Resampling pictures to another size, a row at a time.
//
// The filter is separable: every output row is a weighted sum of a few input rows (the
// vertical pass, over the whole input width), and every output pixel of that row a weighted
// sum of a few of its pixels (the horizontal pass). Weights are fixed-point integers that add
// up to exactly 1 for every output pixel, so a flat area keeps its value and the bytes are the
// same on every processor. Input rows come in top first and output rows go out top first; only
// the input rows that the next output row needs are kept.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "picture/dib.h"

namespace orvane::engine {

enum class ResampleFilter {
    // Each output pixel is the mean of the input area it covers, every input pixel counted by
    // the part of it that lies inside. Enlarging, an output pixel covers a part of one input
    // pixel (its value) or of two (blended by their shares).
    Area,
    // Lanczos windowed sinc of 2 or 3 lobes. Reducing, the kernel is widened by the reduction
    // factor, so that it averages as much as it must to leave no aliasing; enlarging, it
    // interpolates smoothly between the input pixels.
    Lanczos2,
    Lanczos3,
};

// Resamples `inWidth` × `inHeight` pixels of `channels` bytes each to `outWidth` × `outHeight`.
// Sizes must be positive and channels 1 to 4. Edge pixels are repeated beyond the picture.
//
// Use: while needsInputRow(), push input row nextInputRow(); after each push, take every output
// row that is ready. A row may only be pushed while no output row is ready.
class RowResampler {
public:
    // Throws std::bad_alloc when its buffers cannot be had.
    RowResampler(std::int32_t inWidth, std::int32_t inHeight, std::int32_t outWidth,
                 std::int32_t outHeight, int channels, ResampleFilter filter);
    ~RowResampler();
    RowResampler(const RowResampler&) = delete;
    RowResampler& operator=(const RowResampler&) = delete;

    bool needsInputRow() const { return nextInput_ < inHeight_; }
    std::int32_t nextInputRow() const { return nextInput_; }
    // Takes input row nextInputRow(): inWidth · channels bytes (copied).
    void pushInputRow(const std::uint8_t* row);

    bool outputRowReady() const;
    std::int32_t nextOutputRow() const { return nextOutput_; }
    // Writes output row nextOutputRow() (outWidth · channels bytes) into `out` and moves on.
    void takeOutputRow(std::uint8_t* out);

private:
    struct Plan;

    std::int32_t inHeight_;
    std::int32_t outWidth_;
    std::int32_t outHeight_;
    int channels_;
    std::int32_t nextInput_ = 0;
    std::int32_t nextOutput_ = 0;
    std::unique_ptr<Plan> plan_;
};

// Runs `resampler` from its first row to its last: input row y (top first) is inputRow(y),
// output row y is written to outputRow(y).
template <typename InputRow, typename OutputRow>
void RunResampler(RowResampler& resampler, InputRow inputRow, OutputRow outputRow) {
    for (;;) {
        while (resampler.outputRowReady()) {
            resampler.takeOutputRow(outputRow(resampler.nextOutputRow()));
        }
        if (!resampler.needsInputRow()) {
            return;
        }
        resampler.pushInputRow(inputRow(resampler.nextInputRow()));
    }
}

// A whole 24-bit picture resampled to `width` × `height` (both positive), in the picture's own
// layout (rows bottom-up, padded to 4 bytes; fill bytes zero). Throws std::bad_alloc.
picture::DibImage ResamplePicture(const picture::DibImage& source, std::int32_t width,
                                  std::int32_t height, ResampleFilter filter);

// A plane of one byte a pixel (`height` rows of `width` bytes, `stride` bytes apart, in any
// order as long as the output is read in the same) resampled to `outWidth` × `outHeight`
// bytes, rows `outWidth` bytes apart, into `out`. Throws std::bad_alloc.
void ResamplePlane(const std::uint8_t* plane, std::int32_t width, std::int32_t height,
                   std::ptrdiff_t stride, std::uint8_t* out, std::int32_t outWidth,
                   std::int32_t outHeight, ResampleFilter filter);

}  // namespace orvane::engine
