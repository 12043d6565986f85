// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading and writing JPEG files with libjpeg-turbo.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fileio/regular_file.h"
#include "picture/picture_result.h"

namespace orvane::picture {

class JpegRowReader;

// Reads the opened JPEG file into a 24-bit bottom-up picture with a header built by
// FillInfoHeader and the file header of a 24-bit BMP file with a 54-byte header.
//
// Grey files give three equal components. CMYK and YCCK files are converted to RGB (Adobe's
// inverted CMYK, as written by common editors, when the Adobe marker says so). The EXIF
// orientation is applied, so width and height are those of the upright picture. Warnings on a
// damaged but readable file keep the picture libjpeg produced. Refused, with the reason in
// words in the detail: a file that is not a JPEG ("not a JPEG file") and any fatal libjpeg
// error give JpegRead; a pixel block over kMaxPixelBlockBytes, a picture whose decoding needs
// more working memory than it may take (both with TooLargeReason) and a failed allocation give
// OutOfMemory. Fill bytes at the ends of rows are zero.
ReadResult ReadJpeg(fileio::InputFile file);

// ReadJpeg on the file at `path`, opened through fileio::OpenRegularFile: a missing or
// unreadable file, a FIFO, a device or a folder is refused at once with JpegRead and the
// reason.
ReadResult ReadJpegFile(const std::filesystem::path& path);

// The same picture from a row reader that has opened its file and delivered no row yet: the
// file is read on from where the reader stands, not opened again.
ReadResult ReadJpegRows(JpegRowReader& reader);

// Writes `height` rows of `width` pixels, bottom-up, `StrideFor(width)` bytes each, as a
// JFIF file: three components YCbCr, every sampling factor 1×1, quality 80 with the standard
// tables, density unit 1 (dots per inch) with `dotsPerInch` each way (1 to 65535). The file is
// written beside `path` under a temporary name and renamed over it when complete: on failure
// nothing is left behind and an existing file is untouched.
WriteResult WriteJpegFile(const std::filesystem::path& path, const std::uint8_t* rows,
                          std::int32_t width, std::int32_t height,
                          std::int32_t dotsPerInch = kPageDotsPerInch);

// Encodes `height` rows of `width` pixels as a JPEG in memory, for embedding in another file:
// each pixel a 32-bit word 0xXXRRGGBB in the machine's byte order (the top byte is ignored),
// the rows top-down, `wordsPerRow` words apart. Three components YCbCr with every sampling
// factor 1×1, `quality` (1 to 100) with the standard tables, no density. Returns the file's
// bytes, or WriteFailed with the reason (out of memory, a size JPEG cannot hold: more than
// 65500 pixels a side).
Result<std::vector<std::uint8_t>> EncodeJpegRgb32(const std::uint32_t* rows,
                                                  std::size_t wordsPerRow, std::int32_t width,
                                                  std::int32_t height, int quality);

}  // namespace orvane::picture
