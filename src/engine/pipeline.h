#pragma once
// The line-art pipeline: five stages that turn the open 24-bit picture into a coloring page,
// and the re-toning of a shown page from its untoned rows.
//
// All arithmetic is exact: integer steps are done so that nothing overflows for any 32-bit
// pattern or lineTone, floating-point steps are IEEE doubles with each product rounded
// separately, and every conversion to an integer truncates toward zero. Stored bytes keep the
// low eight bits of the integer result.

#include <cstdint>
#include <functional>

#include "engine/conversion_state.h"

namespace orvane::engine {

// Copies the picture (state.sourceBits, imageSize bytes) into outputRows, then splits the
// pixels into the blue, green and red planes (top row first). outputRows must be allocated.
void SplitPlanes(ConversionState& state);

// grayPlane = (4809·G + 2449·R + 934·B) >> 9: sixteen times the luma, 0..4080.
void ComputeGray(ConversionState& state);

// edgePlane from grayPlane: 0 for an outline pixel, 4080 for background, other values only
// for a pattern outside 0..127. The response on the two-pixel frame is 0, which makes the frame
// background for every pattern from 0 to 127.
void DetectEdges(ConversionState& state);

// redPlane = 16 × edgePlane, clamped to 0..65280.
void ScaleEdges(ConversionState& state);

// Writes the page into outputRows, picture row y into memory row height − 1 − y. Untoned:
// the high byte v of the scaled edge in all three channels. Toned: t = v·K + toneBase with
// K = (255 − toneBase) / 255, blended as 0.78·t + 0.22·c with the picture's channel c when
// colorize is set. The fill bytes keep what SplitPlanes copied.
void ComposePage(ConversionState& state, bool toned);

// Re-tones a shown page from its untoned rows without filtering again: for every pixel, v is
// the blue byte of `edgeBits` and the three bytes of `pageBits` receive the toned value of
// ComposePage for `lineTone` and `colorize` (blended with `sourceBits`). The state's
// toneBase is not changed. All three blocks have `height` rows of StrideFor(`width`) bytes.
void ReTonePage(std::int32_t lineTone, std::int32_t colorize, std::int32_t width,
                std::int32_t height, const std::uint8_t* edgeBits, const std::uint8_t* sourceBits,
                std::uint8_t* pageBits);

// Runs a whole conversion on the state's picture: sets toneBase from lineTone, allocates the
// planes and outputRows, runs the five stages and frees the planes. `afterStage` is called
// with progress 1 once the buffers exist and then with 10, 30, 50, 70 and 100 after each
// stage. outputRows holds the page afterwards. Throws std::bad_alloc when the buffers cannot
// be had; the state then holds neither planes nor outputRows.
void RunStages(ConversionState& state, bool toned,
               const std::function<void(std::int32_t progress)>& afterStage = {});

}  // namespace orvane::engine
