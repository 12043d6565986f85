// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench_picture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <vector>

#include "picture/jpeg_codec.h"

namespace orvane::bench {
namespace {

picture::DibImage blankPicture() {
    picture::DibImage image;
    image.width = kBenchWidth;
    image.height = kBenchHeight;
    // The dimensions are set first because imageSize() is asked of this same image.
    image.bits = picture::PixelBlock::Zeroed(static_cast<std::size_t>(image.imageSize()));
    return image;
}

// Folds u into 0..n−1, running back and forth (0, 1, …, n−1, n−1, …, 0, 0, 1, …).
std::int32_t mirrored(std::int32_t u, std::int32_t n) {
    // With n = 4, u = 5 gives 2 · 4 − 1 − 5 = 2, and u = 9 wraps round to 1. u must not be
    // negative and n must be above zero.
    const std::int32_t folded = u % (2 * n);
    return folded < n ? folded : 2 * n - 1 - folded;
}

// Halving the output coordinates doubles the sample. With a sample 1000 wide, x = 1998 to 2001
// halve to 999, 999, 1000 and 1000, and all four read column 999, so the seam repeats a column
// instead of jumping.
picture::DibImage tiledFrom(const picture::DibImage& sample) {
    picture::DibImage image = blankPicture();
    for (std::int32_t y = 0; y < kBenchHeight; ++y) {
        const std::int32_t sy = mirrored(y / 2, sample.height);
        for (std::int32_t x = 0; x < kBenchWidth; ++x) {
            const std::int32_t sx = mirrored(x / 2, sample.width);
            // The row index is flipped on both sides, so the tile keeps the sample's orientation:
            // y = 0 takes the sample's last row to output row 3999.
            const std::uint8_t* from = sample.pixel(sx, sample.height - 1 - sy);
            std::copy_n(from, 3, image.pixel(x, kBenchHeight - 1 - y));
        }
    }
    return image;
}

// Smooth shading, rings and fine noise: flat areas, soft and hard edges, as a photograph has.
picture::DibImage synthesized() {
    picture::DibImage image = blankPicture();
    // The fixed seed, with unsigned arithmetic that wraps at 32 bits, gives the same noise in
    // every run.
    std::uint32_t noise = 0x12345678u;
    for (std::int32_t y = 0; y < kBenchHeight; ++y) {
        for (std::int32_t x = 0; x < kBenchWidth; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const double dx = x - kBenchWidth / 2.0;
            const double dy = y - kBenchHeight / 2.0;
            const double rings = std::sin(std::sqrt(dx * dx + dy * dy) / 40.0);
            const double shade = std::sin(x / 97.0) * std::cos(y / 61.0);
            // The top four bits give 0 to 15, so the grain runs from −8 to 7. All three channels
            // of a pixel share it.
            const int grain = static_cast<int>(noise >> 28) - 8;
            const auto channel = [&](double value) {
                return static_cast<std::uint8_t>(
                    std::clamp(static_cast<int>(value) + grain, 0, 255));
            };
            std::uint8_t* pixel = image.pixel(x, kBenchHeight - 1 - y);
            pixel[0] = channel(128 + 90 * shade);
            pixel[1] = channel(128 + 100 * rings);
            // This ramp reaches 0 and 254, which the grain can take to −8 or 261, so the clamp
            // matters here.
            pixel[2] = channel(255.0 * x / kBenchWidth);
        }
    }
    return image;
}

}  // namespace

std::optional<Sample> FirstReadableSample(const std::filesystem::path& samplesDir) {
    std::vector<std::filesystem::path> samples;
    std::error_code error;
    // Given an error code, a folder that cannot be opened yields no entries instead of throwing,
    // and the result is then nullopt.
    for (const auto& entry : std::filesystem::directory_iterator(samplesDir, error)) {
        if (entry.path().extension() == ".jpg") {
            samples.push_back(entry.path());
        }
    }
    // Directory order is unspecified; sorting makes the choice repeatable.
    std::sort(samples.begin(), samples.end());
    for (const auto& path : samples) {
        picture::ReadResult read = picture::ReadJpegFile(path);
        if (read.ok()) {
            return Sample{std::move(read->image), path.filename().string()};
        }
    }
    return std::nullopt;
}

BenchPicture MakeBenchPicture(const std::filesystem::path& samplesDir) {
    // An empty variable counts as unset. The photograph keeps its own dimensions, whatever
    // kBenchWidth and kBenchHeight say.
    if (const char* photo = std::getenv("ORVANE_BENCH_PHOTO"); photo != nullptr && *photo != '\0') {
        picture::ReadResult read = picture::ReadJpegFile(photo);
        if (read.ok()) {
            std::error_code error;
            const auto bytes = std::filesystem::file_size(photo, error);
            // Read before the image is moved out below. A file of 12,000,000 bytes with 24,000,000
            // pixels comes to 4.00 bits a pixel.
            const double pixels = static_cast<double>(read->image.width) * read->image.height;
            char bits[64];
            std::snprintf(bits, sizeof bits, "%.2f bits a pixel",
                          error ? 0.0 : 8.0 * static_cast<double>(bytes) / pixels);
            return {
                std::move(read->image),
                "the photograph " + std::filesystem::path(photo).filename().string() + ", " + bits};
        }
        std::fprintf(stderr, "orvane_bench: %s: %s; the picture is tiled from a sample instead\n",
                     photo, read.error().detail.c_str());
    }
    if (std::optional<Sample> sample = FirstReadableSample(samplesDir)) {
        return {tiledFrom(sample->image), "tiled from " + sample->name};
    }
    return {synthesized(), "synthesized (no readable JPEG sample)"};
}

}  // namespace orvane::bench
