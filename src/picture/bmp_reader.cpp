// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/bmp_reader.h"

#include <sys/types.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "fileio/regular_file.h"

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

// A file opened for reading whose length is known up front, so that every read can be checked
// against the end of the data before it is made. Only a regular file is opened.
class InputFile {
public:
    // False, with the reason in reason(), when the file cannot be opened or is no regular
    // file.
    bool open(const std::filesystem::path& path) {
        fileio::OpenError error;
        file_ = fileio::OpenRegularFile(path, &error);
        if (!file_) {
            reason_ = std::move(error.reason);
            return false;
        }
        if (::fseeko(file_.get(), 0, SEEK_END) != 0) {
            return failed();
        }
        const off_t end = ::ftello(file_.get());
        if (end < 0 || ::fseeko(file_.get(), 0, SEEK_SET) != 0) {
            return failed();
        }
        length_ = end;
        return true;
    }

    std::int64_t length() const { return length_; }
    const std::string& reason() const { return reason_; }

    // Reads `count` bytes from `offset`; false when they are not all in the file or the
    // read fails.
    bool readAt(std::int64_t offset, void* into, std::int64_t count) {
        if (offset < 0 || count < 0 || offset > length_ || count > length_ - offset) {
            return false;
        }
        return seek(offset) && readNext(into, count);
    }

    // Reads the next `count` bytes; the caller has checked that they lie in the file.
    bool readNext(void* into, std::int64_t count) {
        return std::fread(into, 1, static_cast<std::size_t>(count), file_.get()) ==
               static_cast<std::size_t>(count);
    }

    bool seek(std::int64_t offset) {
        return ::fseeko(file_.get(), static_cast<off_t>(offset), SEEK_SET) == 0;
    }

private:
    bool failed() {
        const int code = errno;
        reason_ = std::strerror(code != 0 ? code : EIO);
        return false;
    }

    fileio::InputStream file_;
    std::int64_t length_ = 0;
    std::string reason_;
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

ReadResult refuse(ReadResult result, PictureError error, std::string detail) {
    result.picture.reset();
    result.error = error;
    result.detail = std::move(detail);
    return result;
}

}  // namespace

ReadResult ReadBmpFile(const std::filesystem::path& path) {
    ReadResult result;
    InputFile file;
    if (!file.open(path)) {
        return refuse(std::move(result), PictureError::CannotOpen, file.reason());
    }

    std::array<std::uint8_t, BitmapFileHeader::kBytes> fileHeaderBytes{};
    if (!file.readAt(0, fileHeaderBytes.data(), 2) || fileHeaderBytes[0] != 'B' ||
        fileHeaderBytes[1] != 'M') {
        return refuse(std::move(result), PictureError::CannotOpen,
                      "not a BMP file (it does not begin with \"BM\")");
    }
    if (!file.readAt(0, fileHeaderBytes.data(), BitmapFileHeader::kBytes)) {
        return refuse(std::move(result), PictureError::CannotOpen, "the file header is truncated");
    }
    const BitmapFileHeader fileHeader = BitmapFileHeader::Decode(fileHeaderBytes.data());

    std::array<std::uint8_t, BitmapInfoHeader::kBytes> infoBytes{};
    if (!file.readAt(BitmapFileHeader::kBytes, infoBytes.data(), 4)) {
        return refuse(std::move(result), PictureError::CannotOpen, "the info header is truncated");
    }
    const std::uint32_t infoSize = get32(infoBytes.data());
    if (infoSize < BitmapInfoHeader::kBytes) {
        return refuse(
            std::move(result), PictureError::CannotOpen,
            "unsupported info header of " + std::to_string(infoSize) + " bytes (OS/2 or unknown)");
    }
    // The whole header must be in the file, however long it claims to be (64-bit sum).
    const std::int64_t headersEnd = std::int64_t{BitmapFileHeader::kBytes} + infoSize;
    if (headersEnd > file.length() ||
        !file.readAt(BitmapFileHeader::kBytes, infoBytes.data(), BitmapInfoHeader::kBytes)) {
        return refuse(std::move(result), PictureError::CannotOpen, "the info header is truncated");
    }
    const BitmapInfoHeader info = BitmapInfoHeader::Decode(infoBytes.data());

    result.fileHeader = fileHeader;
    result.width = info.biWidth;
    result.height = info.biHeight;

    const std::uint16_t bitCount = info.biBitCount;
    if ((bitCount >= 1 && bitCount <= 7) || (bitCount >= 9 && bitCount <= 15)) {
        return refuse(std::move(result), PictureError::UnsupportedDepth,
                      std::to_string(bitCount) + " bits per pixel (8 or more are needed)");
    }
    if (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) {
        return refuse(std::move(result), PictureError::CannotOpen,
                      std::to_string(bitCount) + " bits per pixel is not supported");
    }
    const bool bitFields =
        info.biCompression == kBiBitfields || info.biCompression == kBiAlphaBitfields;
    if (!(info.biCompression == kBiRgb || (bitFields && (bitCount == 16 || bitCount == 32)))) {
        return refuse(std::move(result), PictureError::CannotOpen,
                      "compressed pixel data (compression " + std::to_string(info.biCompression) +
                          ") is not supported");
    }
    if (info.biWidth <= 0 || info.biHeight == 0) {
        return refuse(std::move(result), PictureError::CannotOpen,
                      "the picture's width or height is zero or negative");
    }

    // A negative height marks rows stored top-down. Negated in 64 bits: -INT32_MIN does not
    // fit 32 bits.
    const bool topDown = info.biHeight < 0;
    const std::int64_t width = info.biWidth;
    const std::int64_t height = topDown ? -std::int64_t{info.biHeight} : info.biHeight;
    const std::int64_t imageSize = PixelBlockBytes(width, height);
    if (imageSize < 0 || !WithinDecodeCap(width, height)) {
        return refuse(std::move(result), PictureError::OutOfMemory, TooLargeReason(width, height));
    }

    // Masks that a 40-byte header does not hold follow it, before the colour table or pixels.
    const std::int64_t masksEnd =
        headersEnd + (bitFields && infoSize < kHeaderWithMasksBytes ? kMaskBytes : 0);
    if (fileHeader.bfOffBits < masksEnd || fileHeader.bfOffBits > file.length()) {
        return refuse(std::move(result), PictureError::CannotOpen,
                      "the pixel data offset " + std::to_string(fileHeader.bfOffBits) +
                          " lies outside the file or inside its headers");
    }
    // The pixel area runs from bfOffBits to the true end of the file; bfSize is not trusted.
    const std::int64_t fileStride = fileStrideFor(width, bitCount);
    if (file.length() - fileHeader.bfOffBits < fileStride * height) {
        return refuse(std::move(result), PictureError::CannotOpen,
                      "the pixel data is shorter than the rows need");
    }

    // A 24-bit bottom-up file with a plain 40-byte header is already in the layout of a
    // picture: its header and rows are taken as stored.
    const bool asStored = bitCount == 24 && !topDown && infoSize == BitmapInfoHeader::kBytes;

    RowFormat format;
    format.bitCount = bitCount;
    format.width = info.biWidth;
    if (bitCount == 8) {
        // The colour table is what lies between the header and the pixels, up to 256 entries.
        const std::int64_t entries = std::min<std::int64_t>(
            kPaletteEntries, (fileHeader.bfOffBits - headersEnd) / kPaletteEntryBytes);
        if (!file.readAt(headersEnd, format.palette.data(),
                         entries * static_cast<std::int64_t>(kPaletteEntryBytes))) {
            return refuse(std::move(result), PictureError::CannotOpen,
                          "the colour table cannot be read");
        }
    } else if (bitCount == 16 || bitCount == 32) {
        std::array<std::uint32_t, 3> masks{};
        if (bitFields) {
            std::array<std::uint8_t, kMaskBytes> maskBytes{};
            const std::int64_t at = infoSize < kHeaderWithMasksBytes
                                        ? headersEnd
                                        : std::int64_t{BitmapFileHeader::kBytes} +
                                              std::int64_t{BitmapInfoHeader::kBytes};
            if (!file.readAt(at, maskBytes.data(), kMaskBytes)) {
                return refuse(std::move(result), PictureError::CannotOpen,
                              "the colour masks cannot be read");
            }
            masks = {get32(maskBytes.data()), get32(maskBytes.data() + 4),
                     get32(maskBytes.data() + 8)};
            if (bitCount == 16) {
                // A 16-bit pixel has no bits above 15; mask bits there would only shrink the
                // range the channel can reach.
                for (std::uint32_t& mask : masks) {
                    mask &= 0xFFFFu;
                }
            }
        } else if (bitCount == 16) {
            masks = {0x7C00u, 0x03E0u, 0x001Fu};  // 5-5-5, top bit unused
        } else {
            masks = {0x00FF0000u, 0x0000FF00u, 0x000000FFu};  // bytes blue, green, red, unused
        }
        format.red = Channel(masks[0]);
        format.green = Channel(masks[1]);
        format.blue = Channel(masks[2]);
    }

    const std::int32_t pictureHeight = static_cast<std::int32_t>(height);
    DibImage image;
    image.width = info.biWidth;
    image.height = pictureHeight;
    try {
        image.bits = PixelBlock::Uninitialized(static_cast<std::size_t>(imageSize));
        if (!file.seek(fileHeader.bfOffBits)) {
            return refuse(std::move(result), PictureError::CannotOpen,
                          "the pixel data cannot be read");
        }
        if (asStored) {
            if (!file.readNext(image.bits.data(), imageSize)) {
                return refuse(std::move(result), PictureError::CannotOpen,
                              "the pixel data cannot be read");
            }
        } else {
            const std::int64_t stride = StrideFor(width);
            const std::size_t pixelBytes = static_cast<std::size_t>(width) * 3;
            std::vector<std::uint8_t> row(static_cast<std::size_t>(fileStride));
            for (std::int64_t fileRow = 0; fileRow < height; ++fileRow) {
                if (!file.readNext(row.data(), fileStride)) {
                    return refuse(std::move(result), PictureError::CannotOpen,
                                  "the pixel data cannot be read");
                }
                // Top-down rows are placed from the last memory row back to the first.
                const std::int64_t memoryRow = topDown ? height - 1 - fileRow : fileRow;
                std::uint8_t* out = image.bits.data() + memoryRow * stride;
                convertRow(format, row.data(), out);
                std::memset(out + pixelBytes, 0, static_cast<std::size_t>(stride) - pixelBytes);
            }
        }
    } catch (const std::bad_alloc&) {
        return refuse(std::move(result), PictureError::OutOfMemory,
                      "not enough memory for the pixel rows");
    }

    if (asStored) {
        image.header = HeaderBlockFromBytes(infoBytes.data());
        result.fileHeader = fileHeader;
    } else {
        image.header = MakeHeaderBlock(FillInfoHeader(info.biWidth, pictureHeight));
        result.fileHeader = BitmapFileHeader::For24Bit(static_cast<std::uint32_t>(imageSize));
    }
    result.width = info.biWidth;
    result.height = pictureHeight;
    result.picture = std::move(image);
    result.detail.clear();
    return result;
}

}  // namespace orvane::picture
