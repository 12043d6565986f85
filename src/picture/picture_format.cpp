// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/picture_format.h"

#include <array>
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
    const std::size_t dot = file.rfind('.');
    if (dot == std::string::npos) {
        return {};
    }
    std::string extension = file.substr(dot + 1);
    for (char& c : extension) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return extension;
}

// The extensions that name a family exactly.
constexpr std::array<std::pair<std::string_view, PictureFormat>, 12> kExact = {{
    {"BMP", PictureFormat::Bmp},
    {"JPG", PictureFormat::Jpeg},
    {"JPEG", PictureFormat::Jpeg},
    {"JPE", PictureFormat::Jpeg},
    {"JFIF", PictureFormat::Jpeg},
    {"PNG", PictureFormat::Png},
    {"WEBP", PictureFormat::Webp},
    {"TIF", PictureFormat::Tiff},
    {"TIFF", PictureFormat::Tiff},
    {"HEIC", PictureFormat::Heif},
    {"HEIF", PictureFormat::Heif},
    {"AVIF", PictureFormat::Heif},
}};

std::optional<PictureFormat> ExactFormat(std::string_view extension) {
    for (const auto& [text, format] : kExact) {
        if (extension == text) {
            return format;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<PictureFormat> PictureFormatOf(const std::filesystem::path& name) {
    const std::string extension = UpperExtension(name);
    if (extension.find("BMP") != std::string::npos) {
        return PictureFormat::Bmp;
    }
    if (extension.find("JPG") != std::string::npos) {
        return PictureFormat::Jpeg;
    }
    return ExactFormat(extension);
}

bool HasPictureExtension(const std::filesystem::path& name) {
    return ExactFormat(UpperExtension(name)).has_value();
}

namespace {

using Reader = ReadResult (*)(fileio::InputFile);

Reader readerOf(PictureFormat format) {
    switch (format) {
        case PictureFormat::Bmp:
            return ReadBmp;
        case PictureFormat::Jpeg:
            return ReadJpeg;
        case PictureFormat::Png:
            return ReadPng;
        case PictureFormat::Webp:
            return ReadWebp;
        case PictureFormat::Tiff:
            return ReadTiff;
        case PictureFormat::Heif:
            return ReadHeif;
    }
    return ReadBmp;
}

}  // namespace

ReadResult ReadPicture(PictureFormat format, fileio::InputFile file) {
    return readerOf(format)(std::move(file));
}

ReadResult ReadPictureFile(PictureFormat format, const std::filesystem::path& path) {
    return decode::OpenAndRead(format, path, readerOf(format));
}

std::string_view FormatName(PictureFormat format) {
    switch (format) {
        case PictureFormat::Bmp:
            return "BMP";
        case PictureFormat::Jpeg:
            return "JPEG";
        case PictureFormat::Png:
            return "PNG";
        case PictureFormat::Webp:
            return "WebP";
        case PictureFormat::Tiff:
            return "TIFF";
        case PictureFormat::Heif:
            return "HEIF";
    }
    return "";
}

}  // namespace orvane::picture
