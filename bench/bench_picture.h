// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture every benchmark works on: 24 megapixels (6000 × 4000), the size of a current
// camera photograph.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "picture/dib.h"

namespace orvane::bench {

inline constexpr std::int32_t kBenchWidth = 6000;
inline constexpr std::int32_t kBenchHeight = 4000;

struct BenchPicture {
    picture::DibImage image;
    std::string origin;  // what the picture was made from, for the benchmark's context
};

// The first JPEG picture in `samplesDir` (by name) that the JPEG reader reads, and its name.
struct Sample {
    picture::DibImage image;
    std::string name;
};
std::optional<Sample> FirstReadableSample(const std::filesystem::path& samplesDir);

// The photograph named by ORVANE_BENCH_PHOTO (a JPEG file, as scripts/bench makes it with a
// camera's grain and compression) when set; otherwise a kBenchWidth × kBenchHeight picture
// tiled from the first readable JPEG sample in
// `samplesDir` (each tile the sample at twice its size, mirrored at the seams so that no hard
// edge appears where tiles meet); a synthesized textured picture when no sample can be read.
BenchPicture MakeBenchPicture(const std::filesystem::path& samplesDir);

}  // namespace orvane::bench
