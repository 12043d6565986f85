// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/read_support.h"

#include <utility>

namespace orvane::picture::decode {

ReadResult Failure(PictureFormat format, PictureError error, std::string detail) {
    ReadResult result;
    result.format = format;
    result.error = error;
    result.detail = std::move(detail);
    return result;
}

ReadResult OpenAndRead(PictureFormat format, const std::filesystem::path& path,
                       ReadResult (*reader)(fileio::InputFile)) {
    fileio::OpenError error;
    std::optional<fileio::InputFile> file = fileio::OpenRegularFile(path, &error);
    if (!file) {
        return Failure(
            format,
            format == PictureFormat::Jpeg ? PictureError::JpegRead : PictureError::CannotOpen,
            std::move(error.reason));
    }
    return reader(std::move(*file));
}

ReadResult Success(PictureFormat format, DibImage&& image) {
    ReadResult result;
    result.format = format;
    result.width = image.width;
    result.height = image.height;
    result.fileHeader = BitmapFileHeader::For24Bit(static_cast<std::uint32_t>(image.imageSize()));
    result.picture = std::move(image);
    return result;
}

DibImage NewPicture(std::int64_t width, std::int64_t height) {
    DibImage image;
    image.width = static_cast<std::int32_t>(width);
    image.height = static_cast<std::int32_t>(height);
    image.header = MakeHeaderBlock(FillInfoHeader(image.width, image.height));
    image.bits = PixelBlock::Zeroed(static_cast<std::size_t>(image.imageSize()));
    return image;
}

FileBytes ReadWholeFile(fileio::InputFile& file) {
    FileBytes result;
    if (file.size() > kMaxPixelBlockBytes) {
        result.problem = "the file is too large (" + std::to_string(file.size()) + " bytes)";
        return result;
    }
    std::string reason;
    if (!file.readAll(result.bytes, &reason)) {
        result.problem = "the file cannot be read: " + reason;
    }
    return result;
}

}  // namespace orvane::picture::decode
