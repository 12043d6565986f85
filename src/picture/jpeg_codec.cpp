// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/jpeg_codec.h"

#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fileio/atomic_file.h"
#include "picture/exif.h"
#include "picture/jpeg_internal.h"
#include "picture/orientation.h"

namespace orvane::picture {
namespace jpeg_internal {

int orientationOf(const jpeg_decompress_struct& info) {
    constexpr char kExifIdentifier[] = "Exif\0";  // with the array's own terminator: 6 bytes
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker != nullptr;
         marker = marker->next) {
        if (marker->marker == JPEG_APP0 + 1 && marker->data_length >= sizeof kExifIdentifier &&
            std::memcmp(marker->data, kExifIdentifier, sizeof kExifIdentifier) == 0) {
            return ExifOrientation(marker->data, marker->data_length);
        }
    }
    return 1;
}

// Turns one decoded CMYK row into blue, green, red. Editors write CMYK JPEGs inverted (0 is
// full ink) and mark them with an Adobe APP14 segment; there each value is already the amount
// of light, so red = C·K/255. Without the marker the values are ink amounts and red =
// (255 − C)(255 − K)/255. The products fit 16 bits; adding 127 before the division rounds to
// the nearest integer (a product is never exactly halfway, since 255 is odd).
void cmykRowToBgr(const JSAMPLE* cmyk, std::uint8_t* bgr, JDIMENSION width, bool inverted) {
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        bgr[0] = static_cast<std::uint8_t>((y * k + 127) / 255);
        bgr[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
        bgr[2] = static_cast<std::uint8_t>((c * k + 127) / 255);
    }
}

// jpeg_set_colorspace resets the sampling factors to 2×2 for luminance, so the full-resolution
// chroma is set after it.
void setPageEncoding(jpeg_compress_struct& info, std::int32_t width, std::int32_t height) {
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, JCS_YCbCr);
    for (int c = 0; c < info.num_components; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    jpeg_set_quality(&info, 80, TRUE);
    info.write_JFIF_header = TRUE;
    info.density_unit = 1;  // dots per inch
    info.X_density = 762;
    info.Y_density = 762;
}

}  // namespace jpeg_internal

namespace {

using namespace jpeg_internal;

ReadResult readFailure(PictureError error, std::string detail) {
    ReadResult result;
    result.error = error;
    result.detail = std::move(detail);
    result.format = PictureFormat::Jpeg;
    return result;
}

ReadResult decoderFailure(const Decoder& decoder) {
    return readFailure(decoderError(decoder), decoderReason(decoder));
}

ReadResult decode(std::FILE* file) {
    Decoder decoder;
    jpeg_decompress_struct& info = decoder.info;
    if (!runGuarded(decoder.errors, [&] { readHeader(decoder, file); })) {
        return decoderFailure(decoder);
    }

    const int orientation = orientationOf(info);
    const std::int64_t width = info.image_width;
    const std::int64_t height = info.image_height;
    const bool turned = orientation >= 5;
    const std::int64_t uprightWidth = turned ? height : width;
    const std::int64_t uprightHeight = turned ? width : height;
    if (width == 0 || height == 0) {
        return readFailure(PictureError::JpegRead, "the picture has no pixels");
    }
    // Both blocks must stay within what a picture may hold; a turned picture has another
    // stride, so its size is checked on its own.
    const std::int64_t storedBytes = PixelBlockBytes(width, height);
    const std::int64_t uprightBytes = PixelBlockBytes(uprightWidth, uprightHeight);
    if (storedBytes < 0 || uprightBytes < 0 || !WithinDecodeCap(width, height)) {
        return readFailure(PictureError::OutOfMemory, TooLargeReason(width, height));
    }

    const bool fourComponents = hasFourComponents(info);
    chooseOutput(info);
    if (!runGuarded(decoder.errors, [&] { jpeg_start_decompress(&info); })) {
        return decoderFailure(decoder);
    }
    if (!outputAsChosen(info)) {
        return readFailure(PictureError::JpegRead, "unexpected output format");
    }

    // Zeroed: fill bytes stay zero, and rows that a damaged file never delivers stay black
    // rather than holding whatever the memory held.
    PixelBlock stored = PixelBlock::Zeroed(static_cast<std::size_t>(storedBytes));
    std::vector<JSAMPLE> cmykRow(fourComponents ? static_cast<std::size_t>(width) * 4 : 0);
    std::uint8_t* const rows = stored.data();
    JSAMPLE* const cmyk = cmykRow.data();
    const std::size_t stride = static_cast<std::size_t>(StrideFor(width));
    const bool inverted = info.saw_Adobe_marker != 0;
    JDIMENSION decodedRows = 0;  // rows that hold the file's data; the rest stay black
    if (!runGuarded(decoder.errors, [&] {
            // libjpeg delivers rows top-down; the picture holds them bottom-up.
            while (info.output_scanline < info.output_height &&
                   !nothingMoreToDecode(info, decoder.errors, decoder.fileBytes,
                                        info.output_scanline)) {
                std::uint8_t* row = rows + (info.output_height - 1 - info.output_scanline) * stride;
                JSAMPROW target = fourComponents ? cmyk : row;
                if (jpeg_read_scanlines(&info, &target, 1) != 1) {
                    break;  // only a suspending source returns no row; ours never does
                }
                if (fourComponents) {
                    cmykRowToBgr(cmyk, row, info.output_width, inverted);
                }
            }
            decodedRows = info.output_scanline;
            if (info.output_scanline < info.output_height) {
                jpeg_abort_decompress(&info);
            } else {
                jpeg_finish_decompress(&info);
            }
        })) {
        return decoderFailure(decoder);
    }

    DibImage image;
    image.width = static_cast<std::int32_t>(uprightWidth);
    image.height = static_cast<std::int32_t>(uprightHeight);
    image.header = MakeHeaderBlock(FillInfoHeader(image.width, image.height));
    if (orientation == 1) {
        image.bits = std::move(stored);
    } else {
        image.bits = PixelBlock::Zeroed(static_cast<std::size_t>(uprightBytes));
        ReorientRows(stored.data(), width, height, decodedRows, orientation, image.bits.data());
    }

    ReadResult result;
    result.format = PictureFormat::Jpeg;
    result.fileHeader = BitmapFileHeader::For24Bit(static_cast<std::uint32_t>(uprightBytes));
    result.width = image.width;
    result.height = image.height;
    if (decoder.errors.pub.num_warnings > 0) {
        // A damaged but readable file: the picture is kept, the reason is still told.
        result.detail = decoder.errors.firstWarning;
    }
    result.picture = std::move(image);
    return result;
}

}  // namespace

ReadResult ReadJpegFile(const std::filesystem::path& path) {
    fileio::OpenError error;
    FileHandle file = fileio::OpenRegularFile(path, &error);
    if (!file) {
        return readFailure(PictureError::JpegRead, std::move(error.reason));
    }
    try {
        return decode(file.get());
    } catch (const std::bad_alloc&) {
        return readFailure(PictureError::OutOfMemory, "not enough memory for the picture");
    }
}

WriteResult WriteJpegFile(const std::filesystem::path& path, const std::uint8_t* rows,
                          std::int32_t width, std::int32_t height) {
    if (rows == nullptr || PixelBlockBytes(width, height) < 0) {
        return {false, "no picture to write"};
    }
    std::string reason;
    std::optional<fileio::AtomicFile> file = fileio::AtomicFile::create(path, &reason);
    if (!file) {
        return {false, "cannot create " + path.string() + ": " + reason};
    }

    const std::size_t stride = static_cast<std::size_t>(StrideFor(width));
    std::FILE* const stream = file->stream();
    {
        Encoder encoder;
        jpeg_compress_struct& info = encoder.info;
        const bool written = runGuarded(encoder.errors, [&] {
            jpeg_create_compress(&info);
            jpeg_stdio_dest(&info, stream);
            setPageEncoding(info, width, height);
            jpeg_start_compress(&info, TRUE);
            // The first row in memory is the picture's bottom row, the JPEG's last scanline.
            while (info.next_scanline < info.image_height) {
                // libjpeg only reads the rows; its interface just lacks the const.
                JSAMPROW row = const_cast<JSAMPROW>(
                    rows + (info.image_height - 1 - info.next_scanline) * stride);
                jpeg_write_scanlines(&info, &row, 1);
            }
            jpeg_finish_compress(&info);
        });
        if (!written) {
            file->discard();
            return {false,
                    std::string("cannot write ") + path.string() + ": " + encoder.errors.message};
        }
    }
    if (!file->commit(&reason)) {
        return {false, "cannot write " + path.string() + ": " + reason};
    }
    return {true, {}};
}

}  // namespace orvane::picture
