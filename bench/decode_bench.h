// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orvane::bench {

// What each decode benchmark measured: medians over paired runs, ours and the library's own
// decode of the same file taking turns.
struct DecodeFigures {
    std::string format;    // "PNG", "WebP" …
    std::string baseline;  // what the library's own decode is
    double oursMs = 0;
    double libraryMs = 0;
    double ratio = 0;  // the median of the pairs' ratios
};

// Registers, for each of PNG, WebP (lossy), TIFF (LZW), HEIC and AVIF, a benchmark that reads a
// 12-megapixel photograph (4000 × 3000, enlarged from the first JPEG sample in `samplesDir`
// with a camera's grain of noise) with our reader and with the library's own decode, in turns.
// The files are written into `folder` the first time a benchmark runs. Results go into
// `figures`, which must outlive the run.
void RegisterDecodeBenchmarks(const std::filesystem::path& samplesDir,
                              const std::filesystem::path& folder,
                              std::vector<DecodeFigures>& figures);

}  // namespace orvane::bench
