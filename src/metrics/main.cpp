// SPDX-License-Identifier: GPL-3.0-or-later
// orvane-page-metrics PAGE [OTHER]: measures a coloring page as it comes out on paper (specks,
// line width, ink share) and, given a second page, how well the two agree. One measure a line,
// its name and its value, so that scripts and tests can read them.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "metrics/page_metrics.h"
#include "picture/picture_format.h"

namespace {

constexpr std::string_view kUsage =
    "usage: orvane-page-metrics PAGE [OTHER]\n"
    "Measures a page (BMP, JPEG, PNG, WebP, TIFF or HEIF, known by its name's extension)\n"
    "fitted to 1754 pixels on its longer side (an A4 sheet at 150 dpi), ink where luma is\n"
    "below 128:\n"
    "  size W H        the fitted size\n"
    "  specks N        8-connected ink areas of fewer than 12 pixels\n"
    "  line-width X    ink pixels per pixel of their Zhang-Suen skeleton, in pixels\n"
    "  ink-share X     ink pixels per pixel\n"
    "  agreement X     with OTHER fitted to the same size: ink on both per ink on either\n";

// The page in a file, read by the reader its name's extension names.
std::optional<orvane::picture::DibImage> readPage(const char* name) {
    using namespace orvane::picture;
    const std::filesystem::path path(name);
    const std::optional<PictureFormat> format = PictureFormatOf(path);
    if (!format) {
        std::fprintf(stderr, "orvane-page-metrics: %s: not the name of a picture file\n", name);
        return std::nullopt;
    }
    ReadResult result = ReadPictureFile(*format, path);
    if (!result.ok()) {
        std::fprintf(stderr, "orvane-page-metrics: %s: %s\n", name, result.error().detail.c_str());
        return std::nullopt;
    }
    return std::move(result->image);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace orvane::metrics;
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(kUsage.data(), stdout);
        return 0;
    }
    if (argc < 2 || argc > 3 || argv[1][0] == '-' || (argc == 3 && argv[2][0] == '-')) {
        std::fputs(kUsage.data(), stderr);
        return 2;
    }
    const std::optional<orvane::picture::DibImage> page = readPage(argv[1]);
    std::optional<orvane::picture::DibImage> other;
    if (argc == 3) {
        other = readPage(argv[2]);
    }
    if (!page || (argc == 3 && !other)) {
        return 1;
    }
    const InkMap map = FitPage(*page);
    const PageMeasures measures = Measure(map);
    std::printf("size %d %d\n", map.width, map.height);
    std::printf("specks %lld\n", static_cast<long long>(measures.specks));
    std::printf("line-width %.3f\n", measures.lineWidth);
    std::printf("ink-share %.4f\n", measures.inkShare);
    if (other) {
        std::printf("agreement %.4f\n", Agreement(map, FitPage(*other, {map.width, map.height})));
    }
    return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
}
