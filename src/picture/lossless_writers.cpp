// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/lossless_writers.h"

#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

#include "fileio/atomic_file.h"
#include "picture/bmp_headers.h"

namespace orvane::picture {
namespace {

Error failure(std::string reason) {
    return {ErrorKind::WriteFailed, std::move(reason)};
}

bool validSize(std::int32_t width, std::int32_t height) {
    return PixelBlockBytes(width, height) >= 0;
}

// Dots per inch as pixels per metre, rounded: 300 dpi is 11811.
std::uint32_t pixelsPerMetre(std::int32_t dotsPerInch) {
    return static_cast<std::uint32_t>(std::lround(dotsPerInch / 0.0254));
}

bool validDensity(std::optional<std::int32_t> dotsPerInch) {
    // Up to what a signed 32-bit count of pixels per metre holds.
    return !dotsPerInch || (*dotsPerInch > 0 && *dotsPerInch <= 50000000);
}

}  // namespace

WriteResult WriteBmpFile(const std::filesystem::path& path, const std::uint8_t* rows,
                         std::int32_t width, std::int32_t height,
                         std::optional<std::int32_t> dotsPerInch) {
    if (!validSize(width, height)) {
        return failure("picture size out of range");
    }
    if (!validDensity(dotsPerInch)) {
        return failure("no density a file can hold");
    }
    const auto imageSize = static_cast<std::uint32_t>(PixelBlockBytes(width, height));
    // A 54-byte header plus the rows must still fit the 32-bit size field.
    if (imageSize > 0xFFFFFFFFu - 54u) {
        return failure("picture too large for a BMP file");
    }
    Result<fileio::AtomicFile> file = fileio::AtomicFile::create(path);
    if (!file) {
        return file.error();
    }
    std::uint8_t headers[BitmapFileHeader::kBytes + BitmapInfoHeader::kBytes];
    BitmapFileHeader::For24Bit(imageSize).Encode(headers);
    BitmapInfoHeader info = FillInfoHeader(width, height);
    if (dotsPerInch) {
        info.biXPelsPerMeter = info.biYPelsPerMeter =
            static_cast<std::int32_t>(pixelsPerMetre(*dotsPerInch));
    }
    info.Encode(headers + BitmapFileHeader::kBytes);
    std::FILE* out = file->stream();
    std::fwrite(headers, 1, sizeof headers, out);

    // The rows go out as they are, except for their fill bytes, which are written as zero
    // whatever the buffer holds there.
    const auto stride = static_cast<std::size_t>(StrideFor(width));
    const std::size_t pixelBytes = static_cast<std::size_t>(width) * 3;
    const std::uint8_t zeros[3] = {0, 0, 0};
    for (std::int32_t row = 0; row < height; ++row) {
        std::fwrite(rows + row * stride, 1, pixelBytes, out);
        std::fwrite(zeros, 1, stride - pixelBytes, out);
    }
    return file->commit();
}

namespace {

struct PngErrorState {
    std::jmp_buf jump;
    char message[200] = {};
};

void pngError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngErrorState*>(png_get_error_ptr(png));
    std::strncpy(state->message, message, sizeof state->message - 1);
    std::longjmp(state->jump, 1);
}

void pngWarning(png_structp, png_const_charp) {}

// libpng reports fatal errors by longjmp; this function holds the only setjmp, and nothing
// with a destructor lives in its frame between setjmp and the jump.
// `rowBuffer` holds one row of width × 3 bytes: each bottom-up BGR row is turned into RGB
// there just before it is handed to libpng, top row first.
bool writePngRows(std::FILE* out, const std::uint8_t* rows, std::int32_t width, std::int32_t height,
                  std::uint32_t pixelsPerMetre, std::uint8_t* rowBuffer, PngErrorState& errors) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, pngError, pngWarning);
    if (png == nullptr) {
        std::strncpy(errors.message, "cannot create PNG writer", sizeof errors.message - 1);
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(errors.jump) != 0) {
        png_destroy_write_struct(&png, &info);
        if (errors.message[0] == '\0') {
            std::strncpy(errors.message, "cannot create PNG writer", sizeof errors.message - 1);
        }
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (pixelsPerMetre != 0) {
        png_set_pHYs(png, info, pixelsPerMetre, pixelsPerMetre, PNG_RESOLUTION_METER);
    }
    png_write_info(png, info);
    const auto stride = static_cast<std::size_t>(StrideFor(width));
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* in = rows + static_cast<std::size_t>(height - 1 - y) * stride;
        for (std::int32_t x = 0; x < width; ++x) {
            rowBuffer[3 * x] = in[3 * x + 2];
            rowBuffer[3 * x + 1] = in[3 * x + 1];
            rowBuffer[3 * x + 2] = in[3 * x];
        }
        png_write_row(png, rowBuffer);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

WriteResult WritePngFile(const std::filesystem::path& path, const std::uint8_t* rows,
                         std::int32_t width, std::int32_t height,
                         std::optional<std::int32_t> dotsPerInch) {
    if (!validSize(width, height)) {
        return failure("picture size out of range");
    }
    if (!validDensity(dotsPerInch)) {
        return failure("no density a file can hold");
    }
    std::vector<std::uint8_t> rowBuffer;
    try {
        rowBuffer.resize(static_cast<std::size_t>(width) * 3);
    } catch (const std::bad_alloc&) {
        return failure("out of memory");
    }
    Result<fileio::AtomicFile> file = fileio::AtomicFile::create(path);
    if (!file) {
        return file.error();
    }
    PngErrorState errors;
    if (!writePngRows(file->stream(), rows, width, height,
                      dotsPerInch ? pixelsPerMetre(*dotsPerInch) : 0, rowBuffer.data(), errors)) {
        return failure(errors.message);
    }
    return file->commit();
}

}  // namespace orvane::picture
