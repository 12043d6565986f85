// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading TIFF files with libtiff.

#include <filesystem>

#include "fileio/regular_file.h"
#include "picture/picture_result.h"

namespace orvane::picture {

// Reads the first picture (directory) of the opened TIFF file into a 24-bit bottom-up
// picture with a header built by FillInfoHeader and the file header of a 24-bit BMP file with a
// 54-byte header.
//
// Striped or tiled, with any compression libtiff decodes. Grey (white or black as zero), palette,
// RGB and CMYK files of 8 or 16 bits a sample, with or without alpha, stored interleaved, are
// read by the reader itself: 16-bit samples become (c + 128) / 257, opacity is laid over white
// paper, CMYK without a profile becomes red = (255 − C)(255 − K) / 255 and so on. Every other
// kind libtiff can turn into RGBA (1 to 4 bits a sample, planes stored apart, YCbCr, CIE Lab
// and others) is read through libtiff's own RGBA conversion. An embedded ICC profile converts
// the colours to sRGB; without one they are taken as sRGB. The orientation tag is applied, so
// width and height are those of the upright picture.
//
// Refused, with the format Tiff and a detail in words: CannotOpen for a file that is not TIFF, a
// damaged, truncated or unsupported one (floating-point samples, say), or more pixels than the file
// can describe (see decode_bounds.h); OutOfMemory for a block over kMaxPixelBlockBytes or a failed
// allocation.
ReadResult ReadTiff(fileio::InputFile file);

// ReadTiff on the file at `path`, opened through fileio::OpenRegularFile: a missing or
// unreadable file, a FIFO, a device or a folder is refused at once with CannotOpen and the
// reason.
ReadResult ReadTiffFile(const std::filesystem::path& path);

}  // namespace orvane::picture
