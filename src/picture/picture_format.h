// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which reader a picture file goes to: the name decides, never the content, so that a file
// always meets the reader its name promises (a PNG named photo.jpg goes to the JPEG reader and
// is refused there).

#include <filesystem>
#include <optional>
#include <string_view>

#include "fileio/regular_file.h"
#include "picture/picture_result.h"

namespace orvane::picture {

// The family of a picture file: which reader reads it.
enum class PictureFormat {
    Bmp,
    Jpeg,
    Png,
    Webp,
    Tiff,
    Heif,  // HEIC, HEIF and AVIF: one container, HEVC or AV1 inside
};

// The family of the file at `name`, from its extension (the text after the last dot of the
// file name, in any case), or none when it is no picture's:
//  - an extension containing "BMP" (.bmp, .BMP, .bmpx …): Bmp; else one containing "JPG"
//    (.jpg, .JPG, .xjpg …): Jpeg. These two rules come first, as the program has always had
//    them;
//  - exactly .jpeg, .jpe or .jfif: Jpeg; .png: Png; .webp: Webp; .tif or .tiff: Tiff;
//    .heic, .heif or .avif: Heif.
std::optional<PictureFormat> PictureFormatOf(const std::filesystem::path& name);

// Whether the name's extension is exactly a picture's own (.bmp, .jpg, .jpeg, .jpe, .jfif,
// .png, .webp, .tif, .tiff, .heic, .heif or .avif, in any case), not merely one that contains
// "BMP" or "JPG" (.bmpx): the names a folder is searched for.
bool HasPictureExtension(const std::filesystem::path& name);

// The reader of `format` on the opened file: ReadBmp, ReadJpeg, ReadPng, ReadWebp, ReadTiff or
// ReadHeif.
ReadResult ReadPicture(PictureFormat format, fileio::InputFile file);

// ReadPicture on the file at `path`, opened once through fileio::OpenRegularFile: a missing or
// unreadable file, a FIFO, a device or a folder is refused at once with the reason (JpegRead
// for JPEG, CannotOpen for the others).
ReadResult ReadPictureFile(PictureFormat format, const std::filesystem::path& path);

// A short name of the family for messages and logs: "BMP", "JPEG", "PNG", "WebP", "TIFF",
// "HEIF".
std::string_view FormatName(PictureFormat format);

}  // namespace orvane::picture
