// SPDX-License-Identifier: GPL-3.0-or-later
// Measures the peak memory of what the window does with one big photograph: open it, make
// its page, re-tone it, save it. Prints the peak resident memory added by that work, in bytes
// per pixel of the picture.
//
// Usage: orvane_document_memory [WIDTH HEIGHT]   (default 6000 × 4000, 24 megapixels)

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "document/document_host.h"
#include "picture/jpeg_codec.h"
#include "presenter/view_logic.h"
#include "support/quiet_host.h"

namespace {

namespace fs = std::filesystem;
using namespace orvane;

// Peak resident set size so far, in bytes.
long long peakResident() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<long long>(usage.ru_maxrss) * 1024;
}

// Current resident set size, in bytes.
long long currentResident() {
    long long pages = 0;
    long long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lld %lld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

}  // namespace

int main(int argc, char** argv) {
    const std::int32_t width = argc > 2 ? std::atoi(argv[1]) : 6000;
    const std::int32_t height = argc > 2 ? std::atoi(argv[2]) : 4000;
    const fs::path folder =
        fs::temp_directory_path() / ("orvane-memory-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path photo = folder / "photo.jpg";
    {
        // A textured picture, written and then let go before anything is measured.
        auto source = picture::ReadJpegFile(fs::path(ORVANE_SAMPLES_DIR) / "chelsea.jpg");
        if (!source.ok()) {
            std::fprintf(stderr, "cannot read the sample photograph\n");
            return 1;
        }
        const picture::DibImage& tile = source->image;
        const auto stride = static_cast<std::size_t>(picture::StrideFor(width));
        picture::PixelBlock rows =
            picture::PixelBlock::Zeroed(stride * static_cast<std::size_t>(height));
        for (std::int32_t y = 0; y < height; ++y) {
            for (std::int32_t x = 0; x < width; ++x) {
                const std::uint8_t* from = tile.pixel(x % tile.width, y % tile.height);
                std::copy(from, from + 3,
                          rows.data() + static_cast<std::size_t>(y) * stride +
                              3 * static_cast<std::size_t>(x));
            }
        }
        if (!picture::WriteJpegFile(photo, rows.data(), width, height).ok()) {
            std::fprintf(stderr, "cannot write the test photograph\n");
            return 1;
        }
    }

    testing::QuietHost host;
    host.onMessage = [](std::string_view text) {
        std::fprintf(stderr, "message: %.*s\n", static_cast<int>(text.size()), text.data());
    };
    document::ConversionState state;
    document::COrvaneDoc doc(state, host, folder / "settings");
    presenter::ViewLogic view(doc, host, host);
    host.view = &view;
    view.InitialUpdate();

    const long long before = currentResident();
    const long long peakBefore = peakResident();
    view.OnOpenPicture(photo);
    host.tone = 200;
    view.OnToneReleased();
    view.OnColorize();
    view.OnSavePage();
    const long long peak = peakResident();
    const double pixels = static_cast<double>(width) * height;
    std::printf("picture: %d x %d\n", width, height);
    std::printf("resident before opening: %.1f MB (peak so far %.1f MB)\n", before / 1e6,
                peakBefore / 1e6);
    std::printf("peak during open + create + re-tone + save: %.1f MB\n", peak / 1e6);
    std::printf("added by the work: %.2f bytes per pixel\n",
                static_cast<double>(peak - before) / pixels);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
