// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/bmp_reader.h"

#include <sys/types.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fileio/regular_file.h"
#include "picture/bmp_headers.h"
#include "picture/read_support.h"

namespace orvane::picture {
namespace {

// biCompression values.
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
// Same as BI_BITFIELDS with a fourth (alpha) mask, which a 24-bit picture has no use for.
constexpr std::uint32_t kBiAlphaBitfields = 6;

// Info headers of this size or more carry the red, green and blue masks inside themselves,
// at offsets 40, 44 and 48; a 40-byte header with bit fields is followed by them instead.
constexpr std::uint32_t kHeaderWithMasksBytes = 52;
constexpr std::int64_t kMaskBytes = 12;

constexpr std::size_t kPaletteEntries = 256;
constexpr std::size_t kPaletteEntryBytes = 4;

std::uint32_t get32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The opened file, whose length is known up front, so that every read can be checked against
// the end of the data before it is made.
class BoundedFile {
public:
    explicit BoundedFile(fileio::InputFile file) : file_(std::move(file)) {}

    std::int64_t length() const { return file_.size(); }

    // Reads `count` bytes from `offset`; false when they are not all in the file or the
    // read fails.
    bool readAt(std::int64_t offset, void* into, std::int64_t count) {
        if (offset < 0 || count < 0 || offset > length() || count > length() - offset) {
            return false;
        }
        return seek(offset) && readNext(into, count);
    }

    // Reads the next `count` bytes; the caller has checked that they lie in the file.
    bool readNext(void* into, std::int64_t count) {
        return std::fread(into, 1, static_cast<std::size_t>(count), file_.stream()) ==
               static_cast<std::size_t>(count);
    }

    bool seek(std::int64_t offset) {
        return ::fseeko(file_.stream(), static_cast<off_t>(offset), SEEK_SET) == 0;
    }

private:
    fileio::InputFile file_;
};

// One colour channel of a 16- or 32-bit pixel, given by its mask. The masked bits, shifted
// down, are a value from 0 to the mask's own shifted value; that range is stretched to 0..255
// with rounding. A non-contiguous mask keeps the value within the same range, so any mask gives
// a byte; an empty mask gives 0.
class Channel {
public:
    explicit Channel(std::uint32_t mask)
        : mask_(mask), shift_(mask == 0 ? 0 : std::countr_zero(mask)), maximum_(mask >> shift_) {}

    std::uint8_t operator()(std::uint32_t pixel) const {
        if (maximum_ == 0) {
            return 0;
        }
        // value ≤ maximum_ < 2^32, so value × 255 + maximum_ / 2 fits in 64 bits.
        const std::uint64_t value = (pixel & mask_) >> shift_;
        return static_cast<std::uint8_t>((value * 255 + maximum_ / 2) / maximum_);
    }

private:
    std::uint32_t mask_;
    int shift_;
    std::uint64_t maximum_;
};

// How one stored row turns into a 24-bit row.
struct RowFormat {
    std::uint16_t bitCount = 0;
    std::int32_t width = 0;
    // 8 bits: blue, green, red, reserved for each of 256 entries; entries the file does not
    // hold stay zero.
    std::array<std::uint8_t, kPaletteEntries * kPaletteEntryBytes> palette{};
    // 16 and 32 bits.
    Channel red{0}, green{0}, blue{0};
};

// Bytes of one stored row: bits per pixel × width rounded up to whole 4-byte words. 64-bit so
// that any width and depth the reader accepts can be asked about.
std::int64_t fileStrideFor(std::int64_t width, std::int64_t bitCount) {
    return ((width * bitCount + 31) / 32) * 4;
}

void convertRow(const RowFormat& format, const std::uint8_t* in, std::uint8_t* out) {
    const std::int32_t width = format.width;
    switch (format.bitCount) {
        case 8:
            for (std::int32_t x = 0; x < width; ++x) {
                const std::uint8_t* entry = &format.palette[in[x] * kPaletteEntryBytes];
                out[3 * x] = entry[0];
                out[3 * x + 1] = entry[1];
                out[3 * x + 2] = entry[2];
            }
            break;
        case 16:
            for (std::int32_t x = 0; x < width; ++x) {
                const std::uint32_t pixel = static_cast<std::uint32_t>(in[2 * x]) |
                                            (static_cast<std::uint32_t>(in[2 * x + 1]) << 8);
                out[3 * x] = format.blue(pixel);
                out[3 * x + 1] = format.green(pixel);
                out[3 * x + 2] = format.red(pixel);
            }
            break;
        case 24:
            std::memcpy(out, in, static_cast<std::size_t>(width) * 3);
            break;
        case 32:
            for (std::int32_t x = 0; x < width; ++x) {
                const std::uint32_t pixel = get32(in + 4 * x);
                out[3 * x] = format.blue(pixel);
                out[3 * x + 1] = format.green(pixel);
                out[3 * x + 2] = format.red(pixel);
            }
            break;
        default:
            break;
    }
}

Error refuse(ErrorKind kind, std::string detail) {
    return {kind, std::move(detail)};
}

// The two headers of a file, as read.
struct Headers {
    BitmapFileHeader file;
    BitmapInfoHeader info;
    std::array<std::uint8_t, BitmapInfoHeader::kBytes> infoBytes{};
    std::uint32_t infoSize = 0;  // as the file gives it: 40, or more for V4 and V5 headers
    std::int64_t end = 0;        // where the info header ends
};

// Reads the file header and the info header, checking that both are in the file. A refusal
// is CannotOpen.
std::optional<Error> readHeaders(BoundedFile& file, Headers& headers) {
    std::array<std::uint8_t, BitmapFileHeader::kBytes> fileHeaderBytes{};
    if (!file.readAt(0, fileHeaderBytes.data(), 2) || fileHeaderBytes[0] != 'B' ||
        fileHeaderBytes[1] != 'M') {
        return refuse(ErrorKind::CannotOpen, "not a BMP file (it does not begin with \"BM\")");
    }
    if (!file.readAt(0, fileHeaderBytes.data(), BitmapFileHeader::kBytes)) {
        return refuse(ErrorKind::CannotOpen, "the file header is truncated");
    }
    headers.file = BitmapFileHeader::Decode(fileHeaderBytes.data());
    if (!file.readAt(BitmapFileHeader::kBytes, headers.infoBytes.data(), 4)) {
        return refuse(ErrorKind::CannotOpen, "the info header is truncated");
    }
    headers.infoSize = get32(headers.infoBytes.data());
    if (headers.infoSize < BitmapInfoHeader::kBytes) {
        return refuse(ErrorKind::CannotOpen, "unsupported info header of " +
                                                 std::to_string(headers.infoSize) +
                                                 " bytes (OS/2 or unknown)");
    }
    // The whole header must be in the file, however long it claims to be (64-bit sum).
    headers.end = std::int64_t{BitmapFileHeader::kBytes} + headers.infoSize;
    if (headers.end > file.length() ||
        !file.readAt(BitmapFileHeader::kBytes, headers.infoBytes.data(),
                     BitmapInfoHeader::kBytes)) {
        return refuse(ErrorKind::CannotOpen, "the info header is truncated");
    }
    headers.info = BitmapInfoHeader::Decode(headers.infoBytes.data());
    return std::nullopt;
}

// What the headers say about the rows, once they have been found acceptable.
struct Layout {
    bool topDown = false;
    bool bitFields = false;
    std::int64_t width = 0;
    std::int64_t height = 0;  // positive
    std::int64_t imageSize = 0;
    std::int64_t fileStride = 0;
    // A 24-bit bottom-up file with a plain 40-byte header is already in the layout of a
    // picture: its rows are taken as stored.
    bool asStored = false;
};

// The kinds of file the reader takes, and where their pixels lie, or why not; the depth refusal
// comes first, for every depth that cannot hold 256 colours (1 to 7 bits, and 0,
// which other programs use for pixels held in a JPEG or PNG stream), and for 9 to 15 bits.
std::optional<Error> checkLayout(const Headers& headers, std::int64_t fileLength, Layout& layout) {
    const BitmapInfoHeader& info = headers.info;
    const std::uint16_t bitCount = info.biBitCount;
    if (bitCount < 8 || (bitCount >= 9 && bitCount <= 15)) {
        return refuse(ErrorKind::UnsupportedDepth,
                      std::to_string(bitCount) + " bits per pixel (8 or more are needed)");
    }
    if (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) {
        return refuse(ErrorKind::CannotOpen,
                      std::to_string(bitCount) + " bits per pixel is not supported");
    }
    layout.bitFields =
        info.biCompression == kBiBitfields || info.biCompression == kBiAlphaBitfields;
    if (!(info.biCompression == kBiRgb ||
          (layout.bitFields && (bitCount == 16 || bitCount == 32)))) {
        return refuse(ErrorKind::CannotOpen, "compressed pixel data (compression " +
                                                 std::to_string(info.biCompression) +
                                                 ") is not supported");
    }
    if (info.biWidth <= 0 || info.biHeight == 0) {
        return refuse(ErrorKind::CannotOpen, "the picture's width or height is zero or negative");
    }

    // A negative height marks rows stored top-down. Negated in 64 bits: -INT32_MIN does not
    // fit 32 bits.
    layout.topDown = info.biHeight < 0;
    layout.width = info.biWidth;
    layout.height = layout.topDown ? -std::int64_t{info.biHeight} : info.biHeight;
    layout.imageSize = PixelBlockBytes(layout.width, layout.height);
    if (layout.imageSize < 0 || !WithinDecodeCap(layout.width, layout.height)) {
        return refuse(ErrorKind::OutOfMemory, TooLargeReason(layout.width, layout.height));
    }

    // Masks that a 40-byte header does not hold follow it, before the colour table or pixels.
    const std::int64_t masksEnd =
        headers.end +
        (layout.bitFields && headers.infoSize < kHeaderWithMasksBytes ? kMaskBytes : 0);
    const std::uint32_t offBits = headers.file.bfOffBits;
    if (offBits < masksEnd || offBits > fileLength) {
        return refuse(ErrorKind::CannotOpen, "the pixel data offset " + std::to_string(offBits) +
                                                 " lies outside the file or inside its headers");
    }
    // The pixel area runs from bfOffBits to the true end of the file; bfSize is not trusted.
    layout.fileStride = fileStrideFor(layout.width, bitCount);
    if (fileLength - offBits < layout.fileStride * layout.height) {
        return refuse(ErrorKind::CannotOpen, "the pixel data is shorter than the rows need");
    }
    layout.asStored =
        bitCount == 24 && !layout.topDown && headers.infoSize == BitmapInfoHeader::kBytes;
    return std::nullopt;
}

// How the stored rows turn into 24-bit rows: the colour table of an 8-bit file, the masks of
// a 16- or 32-bit one. False when they cannot be read.
bool readRowFormat(BoundedFile& file, const Headers& headers, const Layout& layout,
                   RowFormat& format) {
    format.bitCount = headers.info.biBitCount;
    format.width = headers.info.biWidth;
    if (format.bitCount == 8) {
        // The colour table is what lies between the header and the pixels, up to 256 entries.
        const std::int64_t entries = std::min<std::int64_t>(
            kPaletteEntries, (headers.file.bfOffBits - headers.end) / kPaletteEntryBytes);
        return file.readAt(headers.end, format.palette.data(),
                           entries * static_cast<std::int64_t>(kPaletteEntryBytes));
    }
    if (format.bitCount != 16 && format.bitCount != 32) {
        return true;
    }
    std::array<std::uint32_t, 3> masks{};
    if (layout.bitFields) {
        std::array<std::uint8_t, kMaskBytes> maskBytes{};
        const std::int64_t at =
            headers.infoSize < kHeaderWithMasksBytes
                ? headers.end
                : std::int64_t{BitmapFileHeader::kBytes} + std::int64_t{BitmapInfoHeader::kBytes};
        if (!file.readAt(at, maskBytes.data(), kMaskBytes)) {
            return false;
        }
        masks = {get32(maskBytes.data()), get32(maskBytes.data() + 4), get32(maskBytes.data() + 8)};
        if (format.bitCount == 16) {
            // A 16-bit pixel has no bits above 15; mask bits there would only shrink the range
            // the channel can reach.
            for (std::uint32_t& mask : masks) {
                mask &= 0xFFFFu;
            }
        }
    } else if (format.bitCount == 16) {
        masks = {0x7C00u, 0x03E0u, 0x001Fu};  // 5-5-5, top bit unused
    } else {
        masks = {0x00FF0000u, 0x0000FF00u, 0x000000FFu};  // bytes blue, green, red, unused
    }
    format.red = Channel(masks[0]);
    format.green = Channel(masks[1]);
    format.blue = Channel(masks[2]);
    return true;
}

// Reads the pixel area into 24-bit bottom-up rows. False when it cannot be read. Throws
// std::bad_alloc.
bool readRows(BoundedFile& file, const Headers& headers, const Layout& layout,
              const RowFormat& format, PixelBlock& bits) {
    bits = PixelBlock::Uninitialized(static_cast<std::size_t>(layout.imageSize));
    if (!file.seek(headers.file.bfOffBits)) {
        return false;
    }
    if (layout.asStored) {
        return file.readNext(bits.data(), layout.imageSize);
    }
    const std::int64_t stride = StrideFor(layout.width);
    const std::size_t pixelBytes = static_cast<std::size_t>(layout.width) * 3;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(layout.fileStride));
    for (std::int64_t fileRow = 0; fileRow < layout.height; ++fileRow) {
        if (!file.readNext(row.data(), layout.fileStride)) {
            return false;
        }
        // Top-down rows are placed from the last memory row back to the first.
        const std::int64_t memoryRow = layout.topDown ? layout.height - 1 - fileRow : fileRow;
        std::uint8_t* out = bits.data() + memoryRow * stride;
        convertRow(format, row.data(), out);
        std::memset(out + pixelBytes, 0, static_cast<std::size_t>(stride) - pixelBytes);
    }
    return true;
}

}  // namespace

ReadResult ReadBmp(fileio::InputFile opened) {
    BoundedFile file(std::move(opened));
    Headers headers;
    if (std::optional<Error> refusal = readHeaders(file, headers)) {
        return std::move(*refusal);
    }
    Layout layout;
    if (std::optional<Error> refusal = checkLayout(headers, file.length(), layout)) {
        return std::move(*refusal);
    }
    RowFormat format;
    if (!readRowFormat(file, headers, layout, format)) {
        return refuse(ErrorKind::CannotOpen, format.bitCount == 8
                                                 ? "the colour table cannot be read"
                                                 : "the colour masks cannot be read");
    }

    DibImage image;
    image.width = headers.info.biWidth;
    image.height = static_cast<std::int32_t>(layout.height);
    try {
        if (!readRows(file, headers, layout, format, image.bits)) {
            return refuse(ErrorKind::CannotOpen, "the pixel data cannot be read");
        }
    } catch (const std::bad_alloc&) {
        return refuse(ErrorKind::OutOfMemory, "not enough memory for the pixel rows");
    }
    return Decoded{std::move(image), {}};
}

ReadResult ReadBmpFile(const std::filesystem::path& path) {
    return decode::OpenAndRead(PictureFormat::Bmp, path, ReadBmp);
}

}  // namespace orvane::picture
