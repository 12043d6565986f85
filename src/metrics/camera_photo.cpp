// SPDX-License-Identifier: GPL-3.0-or-later
#include "metrics/camera_photo.h"

// jpeglib.h uses FILE and size_t without including their headers.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <memory>

namespace orvane::metrics {

namespace {

// A small linear congruential generator: the grain is the same on every machine.
class Grain {
public:
    explicit Grain(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
    int next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<int>(state_ >> 28) - 8;  // -8 .. 7
    }

private:
    std::uint32_t state_;
};

// libjpeg's fatal errors jump back to the encoding with the message kept.
struct ErrorManager {
    jpeg_error_mgr pub;  // first member: libjpeg only sees this part
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jumpOnError(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    manager->pub.format_message(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// One row of the photograph: the small picture sampled bilinearly at the pixel centres of
// row y, with the grain's next values added.
void photoRow(const picture::DibImage& small, std::int32_t width, std::int32_t height,
              std::int32_t y, Grain& grain, JSAMPLE* row) {
    const double scaleX = static_cast<double>(small.width) / static_cast<double>(width);
    const double scaleY = static_cast<double>(small.height) / static_cast<double>(height);
    // The small picture's rows lie bottom-up.
    const double sy =
        std::clamp((y + 0.5) * scaleY - 0.5, 0.0, static_cast<double>(small.height - 1));
    const int y0 = static_cast<int>(sy);
    const int y1 = std::min(y0 + 1, small.height - 1);
    const double fy = sy - y0;
    for (std::int32_t x = 0; x < width; ++x) {
        const double sx =
            std::clamp((x + 0.5) * scaleX - 0.5, 0.0, static_cast<double>(small.width - 1));
        const int x0 = static_cast<int>(sx);
        const int x1 = std::min(x0 + 1, small.width - 1);
        const double fx = sx - x0;
        for (int c = 0; c < 3; ++c) {
            const auto at = [&](int px, int py) {
                return static_cast<double>(small.pixel(px, small.height - 1 - py)[c]);
            };
            const double value = (1 - fy) * ((1 - fx) * at(x0, y0) + fx * at(x1, y0)) +
                                 fy * ((1 - fx) * at(x0, y1) + fx * at(x1, y1));
            const int grained = static_cast<int>(value + 0.5) + grain.next();
            row[3 * static_cast<std::size_t>(x) + c] =
                static_cast<JSAMPLE>(std::clamp(grained, 0, 255));
        }
    }
}

}  // namespace

std::optional<std::vector<std::uint8_t>> CameraPhotoJpeg(const picture::DibImage& small,
                                                         std::int32_t width, std::int32_t height,
                                                         std::uint32_t seed, std::string* error) {
    const auto fail = [error](const char* reason) {
        if (error != nullptr) {
            *error = reason;
        }
        return std::nullopt;
    };
    if (small.width < 1 || small.height < 1 || width < 1 || height < 1 || width > 65500 ||
        height > 65500) {
        return fail("bad size");
    }
    std::vector<JSAMPLE> row(3 * static_cast<std::size_t>(width));
    Grain grain(seed);
    // libjpeg's memory destination grows a buffer of its own with malloc; it is taken over (or
    // freed) once the encoder is destroyed, whatever happened.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    ErrorManager errors{};
    jpeg_compress_struct encoder{};
    encoder.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = jumpOnError;
    volatile bool encoded = false;  // read after a jump back from libjpeg
    if (setjmp(errors.jump) == 0) {
        jpeg_create_compress(&encoder);
        jpeg_mem_dest(&encoder, &buffer, &size);
        encoder.image_width = static_cast<JDIMENSION>(width);
        encoder.image_height = static_cast<JDIMENSION>(height);
        encoder.input_components = 3;
        encoder.in_color_space = JCS_EXT_BGR;
        jpeg_set_defaults(&encoder);  // YCbCr, 4:2:0
        jpeg_set_quality(&encoder, 90, TRUE);
        jpeg_start_compress(&encoder, TRUE);
        while (encoder.next_scanline < encoder.image_height) {
            photoRow(small, width, height, static_cast<std::int32_t>(encoder.next_scanline), grain,
                     row.data());
            JSAMPROW samples = row.data();
            jpeg_write_scanlines(&encoder, &samples, 1);
        }
        jpeg_finish_compress(&encoder);
        encoded = true;
    }
    jpeg_destroy_compress(&encoder);
    std::unique_ptr<unsigned char, decltype(&std::free)> owned(buffer, &std::free);
    if (!encoded) {
        return fail(errors.message);
    }
    return std::vector<std::uint8_t>(owned.get(), owned.get() + size);
}

}  // namespace orvane::metrics
