// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/read_support.h"

#include <utility>

namespace orvane::picture::decode {

// Opens a picture file and passes it to a decoder, and supplies decoders with a blank bitmap or a
// file's bytes. Errors travel back as values: a failed open takes the error kind of the picture
// format, a failed whole read becomes CannotOpen, and both carry the underlying detail.
ReadResult OpenAndRead(PictureFormat format, const std::filesystem::path& path,
                       ReadResult (*reader)(fileio::InputFile)) {
    Result<fileio::InputFile> file = fileio::OpenRegularFile(path);
    if (!file) {
        return Error{InfoOf(format).openError, file.error().detail};
    }
    return reader(std::move(*file));
}

DibImage NewPicture(std::int64_t width, std::int64_t height) {
    DibImage image;
    image.width = static_cast<std::int32_t>(width);
    image.height = static_cast<std::int32_t>(height);
    image.bits = PixelBlock::Zeroed(static_cast<std::size_t>(image.imageSize()));
    return image;
}

Result<std::vector<std::uint8_t>> ReadWholeFile(fileio::InputFile& file) {
    // Tested before readAll, so an oversized file costs no memory; exactly kMaxPixelBlockBytes
    // still passes.
    if (file.size() > kMaxPixelBlockBytes) {
        return Error{ErrorKind::CannotOpen,
                     "the file is too large (" + std::to_string(file.size()) + " bytes)"};
    }
    Result<std::vector<std::uint8_t>> bytes = file.readAll();
    if (!bytes) {
        return Error{ErrorKind::CannotOpen, "the file cannot be read: " + bytes.error().detail};
    }
    return bytes;
}

}  // namespace orvane::picture::decode
