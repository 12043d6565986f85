// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading HEIF files (HEIC, HEIF, AVIF) with libheif.

#include <filesystem>

#include "fileio/regular_file.h"
#include "picture/picture_result.h"

namespace orvane::picture {

// Reads the primary picture of the opened HEIF file (HEVC-coded HEIC, AV1-coded AVIF) into
// a 24-bit bottom-up picture with a header built by FillInfoHeader and the file header of a
// 24-bit BMP file with a 54-byte header.
//
// The picture's rotation, mirroring and crop are applied, so it stands as the phone showed it.
// Samples of 10 or 12 bits become c·255 / (2^bits − 1), rounded; opacity is laid over white
// paper. An embedded ICC profile converts the colours to sRGB, and so do colour primaries
// other than sRGB's given as numbers (an "nclx" box: Display P3, BT.2020); without either the
// colours are taken as sRGB. libheif's own security limits stay in force.
//
// Refused, with the format Heif and a detail in words: CannotOpen for a file that is not HEIF, a
// damaged or truncated one (among them one whose coded data makes a frame or grid larger than the
// picture it declares, stopped by libheif's size limit before anything that large is made), one
// whose coding has no decoder, or more pixels than the file can describe (see decode_bounds.h);
// OutOfMemory for a block over kMaxPixelBlockBytes or a failed allocation.
ReadResult ReadHeif(fileio::InputFile file);

// ReadHeif on the file at `path`, opened through fileio::OpenRegularFile: a missing or
// unreadable file, a FIFO, a device or a folder is refused at once with CannotOpen and the
// reason.
ReadResult ReadHeifFile(const std::filesystem::path& path);

}  // namespace orvane::picture
