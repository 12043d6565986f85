// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading PNG files with libpng.

#include <filesystem>

#include "fileio/regular_file.h"
#include "picture/picture_result.h"

namespace orvane::picture {

// Reads the opened PNG file into a 24-bit bottom-up picture with a header built by
// FillInfoHeader and the file header of a 24-bit BMP file with a 54-byte header.
//
// Every kind of PNG is read: grey, grey with alpha, palette (with or without transparency),
// RGB and RGBA, 1 to 16 bits a sample, interlaced or not. Samples of 16 bits become
// (c + 128) / 257; opacity (an alpha channel or a transparency chunk) is laid over white paper;
// an embedded ICC profile converts the colours to sRGB, and without one they are taken as sRGB
// (gamma and chromaticity chunks alone change nothing). Of an animated PNG the image every PNG
// reader shows, the first frame, is read. libpng's own limits stay in force.
//
// Refused, with the format Png and a detail in words: CannotOpen for a file that is not PNG, a
// damaged or truncated one, or more pixels than the file can describe (see decode_bounds.h);
// OutOfMemory for a block over kMaxPixelBlockBytes or a failed allocation.
ReadResult ReadPng(fileio::InputFile file);

// ReadPng on the file at `path`, opened through fileio::OpenRegularFile: a missing or
// unreadable file, a FIFO, a device or a folder is refused at once with CannotOpen and the
// reason.
ReadResult ReadPngFile(const std::filesystem::path& path);

}  // namespace orvane::picture
