// SPDX-License-Identifier: GPL-3.0-or-later
// orvane_make_photo SAMPLE.jpg WIDTH HEIGHT OUT.jpg [SEED]: makes a large photograph from a
// small sample for whole-process measurements. The sample is enlarged bilinearly and given a
// fine grain of noise, so that the result has a camera picture's smooth areas, edges and
// texture rather than flat blocks, and is written as a camera writes it: quality 90 with
// chroma at half resolution both ways (4:2:0). The same arguments give the same file.

// jpeglib.h uses FILE and size_t without including their headers.
#include <cstdio>
#include <cstdlib>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "picture/jpeg_codec.h"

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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: orvane_make_photo SAMPLE.jpg WIDTH HEIGHT OUT.jpg [SEED]\n");
        return 2;
    }
    const orvane::picture::ReadResult sample = orvane::picture::ReadJpegFile(argv[1]);
    if (!sample.ok()) {
        std::fprintf(stderr, "orvane_make_photo: %s: %s\n", argv[1], sample.detail.c_str());
        return 1;
    }
    const long width = std::strtol(argv[2], nullptr, 10);
    const long height = std::strtol(argv[3], nullptr, 10);
    if (width < 1 || height < 1 || width > 65500 || height > 65500) {
        std::fprintf(stderr, "orvane_make_photo: bad size\n");
        return 2;
    }
    Grain grain(argc == 6 ? static_cast<std::uint32_t>(std::strtoul(argv[5], nullptr, 10)) : 1);
    const orvane::picture::DibImage& small = *sample.picture;

    std::FILE* out = std::fopen(argv[4], "wb");
    if (out == nullptr) {
        std::perror(argv[4]);
        return 1;
    }
    jpeg_error_mgr errors{};
    jpeg_compress_struct encoder{};
    encoder.err = jpeg_std_error(&errors);
    jpeg_create_compress(&encoder);
    jpeg_stdio_dest(&encoder, out);
    encoder.image_width = static_cast<JDIMENSION>(width);
    encoder.image_height = static_cast<JDIMENSION>(height);
    encoder.input_components = 3;
    encoder.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&encoder);  // YCbCr, 4:2:0
    jpeg_set_quality(&encoder, 90, TRUE);
    jpeg_start_compress(&encoder, TRUE);

    std::vector<JSAMPLE> row(3 * static_cast<std::size_t>(width));
    const double scaleX = static_cast<double>(small.width) / static_cast<double>(width);
    const double scaleY = static_cast<double>(small.height) / static_cast<double>(height);
    while (encoder.next_scanline < encoder.image_height) {
        // Sample positions at pixel centres; the source rows lie bottom-up.
        const double sy = std::clamp((encoder.next_scanline + 0.5) * scaleY - 0.5, 0.0,
                                     static_cast<double>(small.height - 1));
        const int y0 = static_cast<int>(sy);
        const int y1 = std::min(y0 + 1, small.height - 1);
        const double fy = sy - y0;
        for (long x = 0; x < width; ++x) {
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
        JSAMPROW samples = row.data();
        jpeg_write_scanlines(&encoder, &samples, 1);
    }
    jpeg_finish_compress(&encoder);
    jpeg_destroy_compress(&encoder);
    return std::fclose(out) == 0 ? 0 : 1;
}
