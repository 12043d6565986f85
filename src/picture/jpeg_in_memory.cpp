// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG files made in memory, to be embedded in another file.

#include <bit>
#include <cstdlib>
#include <memory>
#include <new>

#include "picture/jpeg_codec.h"
#include "picture/jpeg_internal.h"

namespace orvane::picture {

using jpeg_internal::Encoder;
using jpeg_internal::runGuarded;

Result<std::vector<std::uint8_t>> EncodeJpegRgb32(const std::uint32_t* rows,
                                                  std::size_t wordsPerRow, std::int32_t width,
                                                  std::int32_t height, int quality) {
    const auto fail = [](std::string reason) {
        return Error{ErrorKind::WriteFailed, std::move(reason)};
    };
    if (rows == nullptr || width <= 0 || height <= 0 ||
        wordsPerRow < static_cast<std::size_t>(width)) {
        return fail("no picture to encode");
    }
    // The word 0xXXRRGGBB lies in memory as B, G, R, X on a little-endian machine and as
    // X, R, G, B on a big-endian one; libjpeg reads either layout as it is.
    constexpr J_COLOR_SPACE kLayout =
        std::endian::native == std::endian::little ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    // libjpeg's memory destination grows a buffer of its own with malloc; it is taken over
    // (or freed) here, outside the guarded calls, whatever happened inside them.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    Encoder encoder;
    jpeg_compress_struct& info = encoder.info;
    const bool encoded = runGuarded(encoder.errors, [&] {
        jpeg_create_compress(&info);
        jpeg_mem_dest(&info, &buffer, &size);
        jpeg_internal::setFullChromaEncoding(info, width, height, 4, kLayout, quality);
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < info.image_height) {
            // libjpeg only reads the rows; its interface just lacks the const.
            JSAMPROW row = reinterpret_cast<JSAMPROW>(
                const_cast<std::uint32_t*>(rows + info.next_scanline * wordsPerRow));
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
    });
    // The buffer is libjpeg's until the compressor is destroyed.
    std::string reason = encoder.errors.message;
    jpeg_destroy_compress(&info);
    std::unique_ptr<unsigned char, decltype(&std::free)> owned(buffer, &std::free);
    if (!encoded) {
        return fail(reason);
    }
    try {
        return std::vector<std::uint8_t>(owned.get(), owned.get() + size);
    } catch (const std::bad_alloc&) {
        return fail("out of memory");
    }
}

}  // namespace orvane::picture
