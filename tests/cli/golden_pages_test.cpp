// SPDX-License-Identifier: GPL-3.0-or-later
// Golden pages: the sample photographs through the real converter, as lossless PNG pages, at a
// few values, checked against a table of checksums of their pixel rows. The engine's own tests
// compare it with a slow reference; a change that both share (a rounding, a weight, the row
// order) passes those and is caught here. The checksums cover the pixels, not the file's bytes,
// which depend on the PNG library's build.

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "convert_process.h"
#include "support/test_support.h"

namespace orvane::cli {
namespace {

namespace fs = std::filesystem;
using orvane::testing::TempDir;

const fs::path kSamples = ORVANE_SAMPLES_DIR;

// What a page's pixels come to: its size and a 64-bit FNV-1a hash of its red, green and blue
// bytes, top row first.
struct PageSum {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint64_t hash = 0;
    bool operator==(const PageSum&) const = default;
};

void PrintTo(const PageSum& sum, std::ostream* out) {
    char hash[32];
    std::snprintf(hash, sizeof hash, "0x%016llx", static_cast<unsigned long long>(sum.hash));
    *out << sum.width << " x " << sum.height << ", " << hash;
}

PageSum SumOfPng(const fs::path& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        ADD_FAILURE() << path << ": " << png.message;
        return {};
    }
    png.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr) == 0) {
        ADD_FAILURE() << path << ": " << png.message;
        return {};
    }
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (const std::uint8_t byte : rgb) {
        hash = (hash ^ byte) * 0x100000001B3ull;
    }
    return {png.width, png.height, hash};
}

struct Sample {
    const char* file;
    const char* stem;
    std::uint32_t width;
    std::uint32_t height;
};
// A JPEG with subsampled chroma and an odd width, a larger JPEG, and a 24-bit BMP.
constexpr Sample kSampleFiles[] = {{"chelsea.jpg", "chelsea", 451, 300},
                                   {"coffee.jpg", "coffee", 600, 400},
                                   {"astronaut.bmp", "astronaut", 256, 256}};

struct GoldenCase {
    int pattern;
    int tone;
    bool colorize;
    std::uint64_t hashes[std::size(kSampleFiles)];  // of the pages of kSampleFiles, in order
};

std::string NameOf(const GoldenCase& c) {
    return "pattern" + std::to_string(c.pattern) + "tone" + std::to_string(c.tone) +
           (c.colorize ? "colorized" : "");
}

void PrintTo(const GoldenCase& c, std::ostream* out) {
    *out << NameOf(c);
}

class GoldenPages : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenPages, matchTheirChecksums) {
    const GoldenCase& c = GetParam();
    TempDir dir;
    std::vector<std::string> args{"--format",
                                  "png",
                                  "--no-adj",
                                  "--out",
                                  dir.path().string(),
                                  "--pattern",
                                  std::to_string(c.pattern),
                                  "--tone",
                                  std::to_string(c.tone)};
    if (c.colorize) {
        args.push_back("--colorize");
    }
    for (const Sample& sample : kSampleFiles) {
        args.push_back((kSamples / sample.file).string());
    }
    const testing::ProcessResult result = testing::RunConverterProcess(args);
    ASSERT_EQ(result.status, 0) << result.err;

    for (std::size_t i = 0; i < std::size(kSampleFiles); ++i) {
        const Sample& sample = kSampleFiles[i];
        SCOPED_TRACE(sample.file);
        const fs::path page =
            dir / (std::string(sample.stem) + (c.colorize ? "_nri-c.png" : "_nri.png"));
        EXPECT_EQ(SumOfPng(page), (PageSum{sample.width, sample.height, c.hashes[i]}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Samples, GoldenPages,
    ::testing::Values(
        GoldenCase{50, 255, false, {0x11d9663700fe7252, 0x5a4d0375634d1a0e, 0x7d701f4c81634e2a}},
        GoldenCase{25, 255, false, {0xa47af34edfecbbd9, 0x979e9c239e806f6d, 0xe64be6886d120fd4}},
        GoldenCase{0, 255, false, {0xcdb542f388d8bae9, 0x3e6f824ffdfec724, 0xef9de8e16c7e3b99}},
        GoldenCase{50, 128, false, {0x888543958a676de9, 0x915f5e14754ee525, 0x678af73820bd78a5}},
        GoldenCase{50, 0, false, {0xbe562ad4b4ea7469, 0x834ef1c68cdbc6a5, 0x757c0fb2f1392325}},
        GoldenCase{50, 255, true, {0xa01b462bffbb1949, 0x180e312fbe42c614, 0xd1d475b41a0ae81b}},
        GoldenCase{25, 128, true, {0x1572d31f881f740e, 0x7b5fd0a109d86223, 0x7fb8a3b3bab7442d}},
        GoldenCase{0, 0, true, {0xac3dfe31cac4a164, 0xe27a30a4eae923df, 0x2eb15c6cfba5cc02}}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) { return NameOf(info.param); });

}  // namespace
}  // namespace orvane::cli
