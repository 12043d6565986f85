// SPDX-License-Identifier: GPL-3.0-or-later
// Whole pictures as loops over the row reader and writer of jpeg_stream.h: one codec, so a page
// written whole and a page written row by row are the same bytes by construction.
#include "picture/jpeg_codec.h"

#include <new>
#include <string>
#include <utility>

#include "picture/jpeg_stream.h"
#include "picture/orientation.h"
#include "picture/read_support.h"

namespace orvane::picture {
namespace {

// Reads every row of an opened reader into a picture of its stored size, bottom-up. Rows the
// file holds no data for stay black without being touched.
bool readStored(JpegRowReader& reader, PixelBlock& stored) {
    const std::size_t stride = static_cast<std::size_t>(StrideFor(reader.width()));
    const auto height = static_cast<std::size_t>(reader.height());
    // Zeroed: fill bytes stay zero, and rows that a damaged file never delivers stay black
    // rather than holding whatever the memory held.
    stored = PixelBlock::Zeroed(stride * height);
    for (std::size_t y = 0; y < height; ++y) {
        // The reader delivers rows top-down; the picture holds them bottom-up.
        if (!reader.readRowOverBlack(stored.data() + (height - 1 - y) * stride)) {
            return false;
        }
    }
    return true;
}

ReadResult readAll(JpegRowReader& reader) {
    PixelBlock stored;
    if (!readStored(reader, stored)) {
        return reader.failure();
    }
    const int orientation = reader.orientation();
    const std::int64_t width = reader.width();
    const std::int64_t height = reader.height();
    const bool turned = SwapsSides(orientation);
    DibImage image;
    image.width = static_cast<std::int32_t>(turned ? height : width);
    image.height = static_cast<std::int32_t>(turned ? width : height);
    // The reader has refused a picture whose block, upright or not, would be too large.
    const std::int64_t uprightBytes = PixelBlockBytes(image.width, image.height);
    if (orientation == 1) {
        image.bits = std::move(stored);
    } else {
        image.bits = PixelBlock::Zeroed(static_cast<std::size_t>(uprightBytes));
        ReorientRows(stored.data(), width, height, reader.rowsWithData(), orientation,
                     image.bits.data());
    }
    // A damaged but readable file: the picture is kept, the reason is still told.
    return Decoded{std::move(image), reader.warning()};
}

}  // namespace

ReadResult ReadJpeg(fileio::InputFile file) {
    JpegRowReader reader;
    if (Result<void> opened = reader.open(std::move(file)); !opened) {
        return opened.error();
    }
    return ReadJpegRows(reader);
}

ReadResult ReadJpegFile(const std::filesystem::path& path) {
    return decode::OpenAndRead(PictureFormat::Jpeg, path, ReadJpeg);
}

ReadResult ReadJpegRows(JpegRowReader& reader) {
    try {
        return readAll(reader);
    } catch (const std::bad_alloc&) {
        return Error{ErrorKind::OutOfMemory, "not enough memory for the picture"};
    }
}

WriteResult WriteJpegFile(const std::filesystem::path& path, const std::uint8_t* rows,
                          std::int32_t width, std::int32_t height, std::int32_t dotsPerInch) {
    if (rows == nullptr) {
        return Error{ErrorKind::WriteFailed, "no picture to write"};
    }
    try {
        JpegRowWriter writer;
        if (WriteResult started = writer.start(path, width, height, dotsPerInch); !started) {
            return started;
        }
        // The first row in memory is the picture's bottom row, the JPEG's last scanline.
        const auto stride = static_cast<std::size_t>(StrideFor(width));
        for (std::size_t y = static_cast<std::size_t>(height); y-- > 0;) {
            if (!writer.writeRow(rows + y * stride)) {
                break;  // finish() tells why
            }
        }
        return writer.finish();
    } catch (const std::bad_alloc&) {
        return Error{ErrorKind::WriteFailed,
                     "cannot write " + path.string() + ": not enough memory"};
    }
}

}  // namespace orvane::picture
