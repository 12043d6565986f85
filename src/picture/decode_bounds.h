// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bounds a picture must keep before a reader allocates anything large for it: its size in
// memory, the pixel cap of fuzzing builds, and how many pixels a file of its size may claim.
// Internal to the picture library.

#include <cstdint>
#include <optional>

#include "picture/picture_result.h"

namespace orvane::picture::decode {

// How much decoding a file may cause. A picture of up to `freePixels` pixels is decoded
// whatever the size of its file: its decoding takes well under two seconds here and, with
// every buffer the readers and libraries hold at once, well under 1 GiB. Beyond that the file
// must hold at least one byte for every `pixelsPerFileByte` pixels: photographs hold several
// bits a pixel and even flat drawings stay far below the bound, while a few bytes that claim a
// huge picture (a decompression bomb) are refused before any decoding.
struct DecodeBudget {
    std::int64_t freePixels;
    std::int64_t pixelsPerFileByte;
};
// PNG, WebP and TIFF: about 25 megapixels free (a 6000 × 4000 camera picture), then 1024
// pixels a byte.
inline constexpr DecodeBudget kPictureBudget{std::int64_t{24} << 20, 1024};
// HEIF costs several times more a pixel to decode: about 16.7 megapixels free, then 64 pixels a
// byte (a real 48-megapixel phone picture has megabytes).
inline constexpr DecodeBudget kHeifBudget{std::int64_t{16} << 20, 64};

// Why a picture of `width` × `height` pixels from a file of `fileBytes` bytes may not be
// decoded (none when it may): no pixels or more pixels than the file may claim under `budget`
// (CannotOpen); a block over kMaxPixelBlockBytes (in either orientation when `turned`) or the
// pixel cap of fuzzing builds (OutOfMemory, with TooLargeReason).
std::optional<Error> SizeProblem(std::int64_t width, std::int64_t height, bool turned,
                                 std::int64_t fileBytes, const DecodeBudget& budget);

// Why a working block of `bytesPerPixel` bytes for each of width × height pixels (the decoded
// samples a reader or its library holds beside the picture) may not be allocated: over
// kMaxPixelBlockBytes, like the picture itself (OutOfMemory). None when it may.
std::optional<Error> WorkingBlockProblem(std::int64_t width, std::int64_t height,
                                         int bytesPerPixel);

}  // namespace orvane::picture::decode
