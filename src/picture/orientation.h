// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turning a stored picture upright by the orientation that EXIF and TIFF record (1 to 8).

#include <cstdint>

#include "picture/dib.h"

namespace orvane::picture {

// True for the orientations that swap width and height (5 to 8).
constexpr bool SwapsSides(int orientation) {
    return orientation >= 5 && orientation <= 8;
}

// Copies the stored picture of `width` × `height` pixels (24-bit rows, bottom-up) into
// `upright`, sized for the orientation (width and height swapped when SwapsSides) and zeroed:
// 2 mirrors left-right, 3 turns by 180°, 4 mirrors top-bottom, 5 transposes (reflects about
// the main diagonal), 6 is stored turned so that it must be rotated 90° clockwise, 7 reflects
// about the other diagonal, 8 must be rotated 90° counter-clockwise; any other value copies.
// Only the first `decodedRows` stored rows (top first) hold anything; the rest are taken as
// black, as `upright` already is, and are passed over without being touched.
void ReorientRows(const std::uint8_t* stored, std::int64_t width, std::int64_t height,
                  std::int64_t decodedRows, int orientation, std::uint8_t* upright);

// The upright form of a whole picture: `stored` itself for orientation 1 (or an unknown
// value), else a new picture with a header from FillInfoHeader. The caller has checked that
// the upright block stays within kMaxPixelBlockBytes. Throws std::bad_alloc.
DibImage Upright(DibImage&& stored, int orientation);

}  // namespace orvane::picture
