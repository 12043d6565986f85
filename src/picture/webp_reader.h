// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading WebP files with libwebp.

#include <filesystem>

#include "fileio/regular_file.h"
#include "picture/picture_result.h"

namespace orvane::picture {

// Reads the opened WebP file into a 24-bit bottom-up picture with a header built by
// FillInfoHeader and the file header of a 24-bit BMP file with a 54-byte header.
//
// Lossy and lossless files are read, with or without alpha; opacity is laid over white paper.
// Of an animated file the first frame is read, on its canvas. An embedded ICC profile converts
// the colours to sRGB; without one they are taken as sRGB.
//
// Refused, with the format Webp and a detail in words: CannotOpen for a file that is not WebP, a
// damaged or truncated one, or more pixels than the file can describe (see decode_bounds.h);
// OutOfMemory for a block over kMaxPixelBlockBytes or a failed allocation.
ReadResult ReadWebp(fileio::InputFile file);

// ReadWebp on the file at `path`, opened through fileio::OpenRegularFile: a missing or
// unreadable file, a FIFO, a device or a folder is refused at once with CannotOpen and the
// reason.
ReadResult ReadWebpFile(const std::filesystem::path& path);

}  // namespace orvane::picture
