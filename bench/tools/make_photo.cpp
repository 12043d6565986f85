// SPDX-License-Identifier: GPL-3.0-or-later
// orvane_make_photo SAMPLE.jpg WIDTH HEIGHT OUT.jpg [SEED]: makes a large photograph from a
// small sample for whole-process measurements (metrics/camera_photo.h: the sample enlarged
// bilinearly with a camera's grain, written as a camera writes it). The same arguments give
// the same file.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "metrics/camera_photo.h"
#include "picture/jpeg_codec.h"

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: orvane_make_photo SAMPLE.jpg WIDTH HEIGHT OUT.jpg [SEED]\n");
        return 2;
    }
    const orvane::picture::ReadResult sample = orvane::picture::ReadJpegFile(argv[1]);
    if (!sample.ok()) {
        std::fprintf(stderr, "orvane_make_photo: %s: %s\n", argv[1], sample.error().detail.c_str());
        return 1;
    }
    const long width = std::strtol(argv[2], nullptr, 10);
    const long height = std::strtol(argv[3], nullptr, 10);
    if (width < 1 || height < 1 || width > 65500 || height > 65500) {
        std::fprintf(stderr, "orvane_make_photo: bad size\n");
        return 2;
    }
    const auto seed =
        argc == 6 ? static_cast<std::uint32_t>(std::strtoul(argv[5], nullptr, 10)) : 1u;
    std::string error;
    const auto jpeg = orvane::metrics::CameraPhotoJpeg(sample->image, static_cast<int>(width),
                                                       static_cast<int>(height), seed, &error);
    if (!jpeg) {
        std::fprintf(stderr, "orvane_make_photo: %s\n", error.c_str());
        return 1;
    }
    std::FILE* out = std::fopen(argv[4], "wb");
    if (out == nullptr) {
        std::perror(argv[4]);
        return 1;
    }
    const bool written = std::fwrite(jpeg->data(), 1, jpeg->size(), out) == jpeg->size();
    return std::fclose(out) == 0 && written ? 0 : 1;
}
