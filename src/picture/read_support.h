// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the readers of PNG, WebP, TIFF, HEIF and BMP files share around their decoding: the one
// way a reader's file is opened, the results they hand back, a new picture to decode into and
// a file read whole. Internal to the picture library.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fileio/regular_file.h"
#include "picture/picture_format.h"
#include "picture/picture_result.h"

namespace orvane::picture::decode {

// A zeroed picture of `width` × `height` pixels with a header from FillInfoHeader. Throws
// std::bad_alloc. The caller has checked the size with SizeProblem.
DibImage NewPicture(std::int64_t width, std::int64_t height);

// The result of `reader` on the file at `path`, opened through fileio::OpenRegularFile: the one
// way every reader's file is opened. A file that cannot be opened or is no regular file is
// refused with the reason in words, as the family's openError (picture_format.h).
ReadResult OpenAndRead(PictureFormat format, const std::filesystem::path& path,
                       ReadResult (*reader)(fileio::InputFile));

// The bytes of an opened file, read whole, or why they cannot be had (CannotOpen): files over
// kMaxPixelBlockBytes are refused before anything is read. Throws std::bad_alloc.
Result<std::vector<std::uint8_t>> ReadWholeFile(fileio::InputFile& file);

}  // namespace orvane::picture::decode
