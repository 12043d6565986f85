// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading HEIF files (HEIC, HEIF, AVIF) with libheif.

#include <filesystem>

#include "picture/dib.h"

namespace orvane::picture {

// Reads the primary picture of the HEIF file at `path` (HEVC-coded HEIC, AV1-coded AVIF) into
// a 24-bit bottom-up picture with a header built by FillInfoHeader and the file header of a
// 24-bit BMP file with a 54-byte header.
//
// The picture's rotation, mirroring and crop are applied, so it stands as the phone showed it.
// Samples of 10 or 12 bits become c·255 / (2^bits − 1), rounded; opacity is laid over white
// paper. An embedded ICC profile converts the colours to sRGB, and so do colour primaries
// other than sRGB's given as numbers (an "nclx" box: Display P3, BT.2020); without either the
// colours are taken as sRGB. libheif's own security limits stay in force.
//
// Refused, with the format Heif and a detail in words: CannotOpen for a missing or unreadable
// file, a file that is not HEIF, a damaged or truncated one (among them one whose coded data
// makes a frame or grid larger than the picture it declares, stopped by libheif's size limit
// before anything that large is made), one whose coding has no decoder,
// or more pixels than the file can describe (see decode_support.h); OutOfMemory for a block
// over kMaxPixelBlockBytes or a failed allocation.
ReadResult ReadHeifFile(const std::filesystem::path& path);

}  // namespace orvane::picture
