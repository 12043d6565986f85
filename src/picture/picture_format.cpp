// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/picture_format.h"

#include <algorithm>
#include <string>
#include <utility>

#include "picture/bmp_reader.h"
#include "picture/heif_reader.h"
#include "picture/jpeg_codec.h"
#include "picture/png_reader.h"
#include "picture/read_support.h"
#include "picture/tiff_reader.h"
#include "picture/webp_reader.h"

namespace orvane::picture {

namespace {

// The extension of `name`: the text after the last dot of the file name, upper-cased (ASCII
// letters only); empty when the file name has no dot.
std::string UpperExtension(const std::filesystem::path& name) {
    const std::string file = name.filename().string();
    // Only the last dot counts: "a.b.Jpeg" gives "JPEG". A leading dot counts too, so ".bmp" gives
    // "BMP", where std::filesystem's own extension() would give nothing.
    const std::size_t dot = file.rfind('.');
    if (dot == std::string::npos) {
        return {};
    }
    std::string extension = file.substr(dot + 1);
    for (char& c : extension) {
        // Other bytes, such as those of a UTF-8 letter, pass unchanged, and the result does not
        // depend on the locale.
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return extension;
}

constexpr std::string_view kBmpExtensions[] = {"bmp"};
constexpr std::string_view kJpegExtensions[] = {"jpg", "jpeg", "jpe", "jfif"};
constexpr std::string_view kPngExtensions[] = {"png"};
constexpr std::string_view kWebpExtensions[] = {"webp"};
constexpr std::string_view kTiffExtensions[] = {"tif", "tiff"};
constexpr std::string_view kHeifExtensions[] = {"heic", "heif", "avif"};

constexpr std::string_view kBmpTypes[] = {"image/bmp"};
constexpr std::string_view kJpegTypes[] = {"image/jpeg"};
constexpr std::string_view kPngTypes[] = {"image/png"};
constexpr std::string_view kWebpTypes[] = {"image/webp"};
constexpr std::string_view kTiffTypes[] = {"image/tiff"};
constexpr std::string_view kHeifTypes[] = {"image/heic", "image/heif", "image/avif"};

// The order of the rows matters: PictureFormatOf takes the first match, so the extension "JPGBMP"
// goes to BMP, and InfoOf falls back on the first row. The spans point into the arrays above,
// which live as long as the program.
const PictureFormatInfo kFormats[] = {
    {PictureFormat::Bmp, "BMP", kBmpExtensions, "BMP", kBmpTypes, ErrorKind::CannotOpen, ReadBmp},
    {PictureFormat::Jpeg, "JPEG", kJpegExtensions, "JPG", kJpegTypes, ErrorKind::JpegRead,
     ReadJpeg},
    {PictureFormat::Png, "PNG", kPngExtensions, {}, kPngTypes, ErrorKind::CannotOpen, ReadPng},
    {PictureFormat::Webp, "WebP", kWebpExtensions, {}, kWebpTypes, ErrorKind::CannotOpen, ReadWebp},
    {PictureFormat::Tiff, "TIFF", kTiffExtensions, {}, kTiffTypes, ErrorKind::CannotOpen, ReadTiff},
    {PictureFormat::Heif, "HEIF", kHeifExtensions, {}, kHeifTypes, ErrorKind::CannotOpen, ReadHeif},
};

// The family one of whose extensions (lower-case letters) `extension` (upper case) is exactly.
std::optional<PictureFormat> exactFormat(std::string_view extension) {
    for (const PictureFormatInfo& info : kFormats) {
        for (const std::string_view own : info.extensions) {
            // With both ends given, std::equal also compares lengths, so "JPG" does not match
            // "jpeg". The sum turns 'j' (106) into 'J' (74) and suits letters only: a '2' (50) in
            // the table would become 18 and match no '2' in a name.
            if (std::equal(own.begin(), own.end(), extension.begin(), extension.end(),
                           [](char lower, char upper) { return lower - 'a' + 'A' == upper; })) {
                return info.format;
            }
        }
    }
    return std::nullopt;
}

}  // namespace

std::span<const PictureFormatInfo> PictureFormats() {
    return kFormats;
}

const PictureFormatInfo& InfoOf(PictureFormat format) {
    for (const PictureFormatInfo& info : kFormats) {
        if (info.format == format) {
            return info;
        }
    }
    // Reached only for a value that has no row, so that the returned reference is valid even then.
    return kFormats[0];
}

std::optional<PictureFormat> PictureFormatOf(const std::filesystem::path& name) {
    const std::string extension = UpperExtension(name);
    for (const PictureFormatInfo& info : kFormats) {
        // An empty text is found in every string, so without this check the PNG row would claim
        // every name that the BMP and JPEG rows let through.
        if (!info.alsoContaining.empty() &&
            extension.find(info.alsoContaining) != std::string::npos) {
            return info.format;
        }
    }
    // "JPEG" does not contain "JPG", so .jpeg files are recognised here, as are .jpe and .jfif.
    return exactFormat(extension);
}

bool HasPictureExtension(const std::filesystem::path& name) {
    return exactFormat(UpperExtension(name)).has_value();
}

// Ownership of the open file passes to the reader.
ReadResult ReadPicture(PictureFormat format, fileio::InputFile file) {
    return InfoOf(format).read(std::move(file));
}

ReadResult ReadPictureFile(PictureFormat format, const std::filesystem::path& path) {
    return decode::OpenAndRead(format, path, InfoOf(format).read);
}

}  // namespace orvane::picture
