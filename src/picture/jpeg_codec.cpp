// SPDX-License-Identifier: GPL-3.0-or-later
// Whole pictures as loops over the row reader and writer of jpeg_stream.h: one codec, so a page
// written whole and a page written row by row are the same bytes by construction.
#include "picture/jpeg_codec.h"

#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "picture/jpeg_stream.h"

namespace orvane::picture {
namespace {

ReadResult readFailure(PictureError error, std::string detail) {
    ReadResult result;
    result.error = error;
    result.detail = std::move(detail);
    return result;
}

// Where the pixel (x, y) of the upright picture comes from in the stored one, both counted
// from the top-left corner, for the EXIF orientations: 2 mirrors left-right, 3 turns by 180°,
// 4 mirrors top-bottom, 5 transposes (reflects about the main diagonal), 6 is stored turned
// so that it must be rotated 90° clockwise, 7 reflects about the other diagonal, 8 must be
// rotated 90° counter-clockwise. `width` and `height` are the stored picture's.
struct Point {
    std::int64_t x;
    std::int64_t y;
};
Point storedPointOf(int orientation, std::int64_t x, std::int64_t y, std::int64_t width,
                    std::int64_t height) {
    switch (orientation) {
        case 2:
            return {width - 1 - x, y};
        case 3:
            return {width - 1 - x, height - 1 - y};
        case 4:
            return {x, height - 1 - y};
        case 5:
            return {y, x};
        case 6:
            return {y, height - 1 - x};
        case 7:
            return {width - 1 - y, height - 1 - x};
        case 8:
            return {width - 1 - y, x};
        default:
            return {x, y};
    }
}

// Copies the stored picture into `upright` (already sized for the orientation). Every mapping
// is affine, so the byte offset of the source pixel is too: it is computed once per corner
// direction and then stepped, with signed 64-bit offsets since the steps may be negative.
// Only the first `decodedRows` stored rows (top first) hold anything; the rest are black, as
// are the rows of `upright` before the copy, so they are passed over without being touched.
void reorient(const std::uint8_t* stored, std::int64_t width, std::int64_t height,
              std::int64_t decodedRows, int orientation, std::uint8_t* upright,
              std::int64_t uprightWidth, std::int64_t uprightHeight) {
    const std::int64_t storedStride = StrideFor(width);
    const std::int64_t firstDecoded = (height - decodedRows) * storedStride;
    const std::int64_t uprightStride = StrideFor(uprightWidth);
    const auto offsetOf = [&](std::int64_t x, std::int64_t y) {
        const Point p = storedPointOf(orientation, x, y, width, height);
        return (height - 1 - p.y) * storedStride + 3 * p.x;  // rows lie bottom-up
    };
    const std::int64_t origin = offsetOf(0, 0);
    const std::int64_t stepX = offsetOf(1, 0) - origin;
    const std::int64_t stepY = offsetOf(0, 1) - origin;
    for (std::int64_t y = 0; y < uprightHeight; ++y) {
        std::uint8_t* target = upright + (uprightHeight - 1 - y) * uprightStride;
        std::int64_t source = origin + y * stepY;
        for (std::int64_t x = 0; x < uprightWidth; ++x, source += stepX, target += 3) {
            if (source >= firstDecoded) {
                std::memcpy(target, stored + source, 3);
            }
        }
    }
}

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

ReadResult readOpened(JpegRowReader& reader) {
    PixelBlock stored;
    if (!readStored(reader, stored)) {
        return readFailure(reader.error(), reader.detail());
    }
    const int orientation = reader.orientation();
    const std::int64_t width = reader.width();
    const std::int64_t height = reader.height();
    const bool turned = orientation >= 5;
    DibImage image;
    image.width = static_cast<std::int32_t>(turned ? height : width);
    image.height = static_cast<std::int32_t>(turned ? width : height);
    image.header = MakeHeaderBlock(FillInfoHeader(image.width, image.height));
    // The reader has refused a picture whose block, upright or not, would be too large.
    const std::int64_t uprightBytes = PixelBlockBytes(image.width, image.height);
    if (orientation == 1) {
        image.bits = std::move(stored);
    } else {
        image.bits = PixelBlock::Zeroed(static_cast<std::size_t>(uprightBytes));
        reorient(stored.data(), width, height, reader.rowsWithData(), orientation,
                 image.bits.data(), image.width, image.height);
    }

    ReadResult result;
    result.fileHeader = BitmapFileHeader::For24Bit(static_cast<std::uint32_t>(uprightBytes));
    result.width = image.width;
    result.height = image.height;
    // A damaged but readable file: the picture is kept, the reason is still told.
    result.detail = reader.warning();
    result.picture = std::move(image);
    return result;
}

}  // namespace

ReadResult ReadJpegFile(const std::filesystem::path& path) {
    try {
        JpegRowReader reader;
        if (!reader.open(path)) {
            return readFailure(reader.error(), reader.detail());
        }
        return readOpened(reader);
    } catch (const std::bad_alloc&) {
        return readFailure(PictureError::OutOfMemory, "not enough memory for the picture");
    }
}

WriteResult WriteJpegFile(const std::filesystem::path& path, const std::uint8_t* rows,
                          std::int32_t width, std::int32_t height) {
    if (rows == nullptr) {
        return {false, "no picture to write"};
    }
    try {
        JpegRowWriter writer;
        if (WriteResult started = writer.start(path, width, height); !started.ok) {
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
        return {false, "cannot write " + path.string() + ": not enough memory"};
    }
}

}  // namespace orvane::picture
