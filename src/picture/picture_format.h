// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The families of picture files the program reads, in one table: each family's extensions, MIME
// types, name, reader and the way a file of it that cannot be opened is refused. Everything
// that lists picture files is this table's: which reader a name goes to and the names a folder
// is searched for (here), the window's file filter, the converter's usage text, the desktop
// entry's and the metainfo's MIME types and the fuzz targets (taken from it or checked
// against it by a test); the document adds the message a family's failure is shown with.
//
// The name decides the reader, never the content, so that a file always meets the reader its
// name promises (a PNG named photo.jpg goes to the JPEG reader and is refused there).

#include <filesystem>
#include <optional>
#include <span>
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

// One family of picture files.
struct PictureFormatInfo {
    PictureFormat format;
    // "BMP", "JPEG", "PNG", "WebP", "TIFF", "HEIF": for messages and logs; in lower case, the
    // name of its fuzz target.
    std::string_view name;
    // The extensions that name it exactly, lower case, in the order they are listed.
    std::span<const std::string_view> extensions;
    // An extension that contains this text (upper case) names the family too: the rule the
    // program has always had for "BMP" and "JPG" (.bmpx, .xjpg). Empty for the others.
    std::string_view alsoContaining;
    std::span<const std::string_view> mimeTypes;
    // What a file of the family that cannot be opened (missing, unreadable, no regular file) is
    // refused as.
    ErrorKind openError;
    ReadResult (*read)(fileio::InputFile file);
};

// The families, in the order they are listed (BMP and JPEG first).
std::span<const PictureFormatInfo> PictureFormats();
const PictureFormatInfo& InfoOf(PictureFormat format);

// The family of the file at `name`, from its extension (the text after the last dot of the
// file name, in any case), or none when it is no picture's: first an extension that contains
// a family's alsoContaining (BMP before JPEG, as the program has always taken them), then one
// of a family's extensions exactly.
std::optional<PictureFormat> PictureFormatOf(const std::filesystem::path& name);

// Whether the name's extension is exactly one of a family's (in any case), not merely one that
// contains "BMP" or "JPG" (.bmpx): the names a folder is searched for.
bool HasPictureExtension(const std::filesystem::path& name);

// The reader of `format` on the opened file: ReadBmp, ReadJpeg, ReadPng, ReadWebp, ReadTiff or
// ReadHeif.
ReadResult ReadPicture(PictureFormat format, fileio::InputFile file);

// ReadPicture on the file at `path`, opened once through fileio::OpenRegularFile: a missing or
// unreadable file, a FIFO, a device or a folder is refused at once with the reason, as the
// family's openError.
ReadResult ReadPictureFile(PictureFormat format, const std::filesystem::path& path);

}  // namespace orvane::picture
