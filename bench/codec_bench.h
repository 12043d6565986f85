#pragma once

#include <filesystem>

#include "picture/dib.h"

namespace orvane::bench {

// Registers the JPEG decode and encode benchmarks. Files are written into `folder`, which,
// like `image`, must outlive the benchmark run.
void RegisterCodecBenchmarks(const picture::DibImage& image, const std::filesystem::path& folder);

}  // namespace orvane::bench
