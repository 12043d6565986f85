// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The line-art pipeline: a whole conversion of the open 24-bit picture into a coloring page,
// and the re-toning of a shown page from its untoned rows.
//
// All arithmetic is exact: integer steps are done so that nothing overflows for any 32-bit
// pattern or lineTone, floating-point steps are IEEE doubles with each product rounded
// separately, and every conversion to an integer truncates toward zero. Stored bytes keep the
// low eight bits of the integer result. The page of picture row y (top first) is memory row
// height − 1 − y of the rows, as in the picture:
// - untoned: the byte v in all three channels, 0 for an outline pixel and 255 for background
//   (other values only for a pattern outside 0..127). A pixel is an outline pixel when
//   24·g minus its 24 neighbours in the 5×5 window is at most −(2300 − 16·pattern), g being
//   16 × luma; the two-pixel frame has response 0 (LineArtRows has the rule in full);
// - toned: t = v·K + toneBase with K = (255 − toneBase) / 255, blended as 0.78·t + 0.22·c
//   with the picture's channel c when colorize is set (PageTone).

#include <cstdint>
#include <functional>

#include "engine/conversion_state.h"
#include "engine/page_tone.h"

namespace orvane::engine {

struct RunOptions {
    // Threads that share the picture's rows: 0 for one per hardware thread. Fewer are used
    // when the picture has too few rows to give each a useful share. The page is the same for
    // any number.
    std::int32_t threads = 0;
    Kernel kernel = Kernel::Best;
};

// Runs a whole conversion on the state's picture: sets toneBase from lineTone, sets stride
// and imageSize, allocates outputRows and writes the page into it; the fill bytes at the end
// of each row are those of the picture. `afterStage` is called on the calling thread with
// progress 1 once outputRows exists and then with 10, 30, 50, 70 and 100 as the work
// advances; every thread the run starts has ended when it returns or throws. Throws
// std::bad_alloc when the buffers cannot be had; the state then holds no outputRows. An
// exception thrown by `afterStage` leaves the state the same way and is passed on.
void RunStages(ConversionState& state, bool toned,
               const std::function<void(std::int32_t progress)>& afterStage = {});
void RunStages(ConversionState& state, bool toned,
               const std::function<void(std::int32_t progress)>& afterStage,
               const RunOptions& options);

// The number of threads RunStages uses for a picture of `height` rows when asked for
// `requested` (0: one per hardware thread).
std::int32_t ThreadsFor(std::int32_t height, std::int32_t requested);

// Re-tones a shown page from its untoned rows without filtering again: for every pixel, v is
// the blue byte of `edgeBits` and the three bytes of `pageBits` receive the toned value of
// the toned page for `lineTone` and `colorize` (blended with `sourceBits`). All three blocks
// have `height` rows of StrideFor(`width`) bytes; fill bytes of `pageBits` are not touched.
void ReTonePage(std::int32_t lineTone, std::int32_t colorize, std::int32_t width,
                std::int32_t height, const std::uint8_t* edgeBits, const std::uint8_t* sourceBits,
                std::uint8_t* pageBits, Kernel kernel = Kernel::Best);

// The same from an edge plane of one byte a pixel: `height` rows of `width` bytes, in the
// order of the memory rows of `pageBits` (bottom row first). A third of the memory of untoned
// rows, and a third of the reading.
void ReTonePageFromPlane(std::int32_t lineTone, std::int32_t colorize, std::int32_t width,
                         std::int32_t height, const std::uint8_t* edgePlane,
                         const std::uint8_t* sourceBits, std::uint8_t* pageBits,
                         Kernel kernel = Kernel::Best);

// The edge plane of untoned rows for ReTonePageFromPlane: the blue byte of every pixel.
// Throws std::bad_alloc.
picture::PixelBlock EdgePlaneOf(std::int32_t width, std::int32_t height,
                                const std::uint8_t* edgeBits);

}  // namespace orvane::engine
