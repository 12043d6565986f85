// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading BMP files into a 24-bit bottom-up picture.

#include <filesystem>

#include "fileio/regular_file.h"
#include "picture/picture_result.h"

namespace orvane::picture {

// Reads the opened BMP file.
//
// Accepted: uncompressed 8-bit palette files (expanded to 24 bits through the colour table),
// 24-bit files, and 16- and 32-bit files (BI_RGB or BI_BITFIELDS with any masks, converted to
// 24 bits), with a 40-byte info header or a longer one (V4, V5), stored bottom-up or top-down.
// A 24-bit bottom-up file with a 40-byte header keeps its rows exactly as stored, fill bytes
// included; every other accepted file gets rows the reader makes, fill bytes zero. The result
// is always bottom-up with a positive height.
//
// Refused, with the reason in words in the result's detail:
//  - UnsupportedDepth: 1 to 7 or 9 to 15 bits per pixel;
//  - OutOfMemory: a pixel block over kMaxPixelBlockBytes (checked before allocating; the
//    detail is TooLargeReason) or an allocation that failed;
//  - CannotOpen: everything else the reader cannot take (not "BM", truncated or OS/2 headers,
//    compressed pixel data, width or height 0, pixel data shorter than the rows need,
//    bfOffBits outside the file, other depths).
// No read goes outside the file's data; a palette index beyond the file's colour table gives
// the colour of a zeroed entry.
ReadResult ReadBmp(fileio::InputFile file);

// ReadBmp on the file at `path`, opened through fileio::OpenRegularFile: a missing or
// unreadable file, a FIFO, a device or a folder is refused at once with CannotOpen and the
// system's reason or "not a regular file (a FIFO)" and the like.
ReadResult ReadBmpFile(const std::filesystem::path& path);

}  // namespace orvane::picture
