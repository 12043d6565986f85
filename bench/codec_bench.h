// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

#include "picture/dib.h"

namespace orvane::bench {

// The name of the decode + encode round trip, the baseline of the conversion's ratios.
inline constexpr const char* kRoundTripName = "RoundTrip/decode_encode";

// Registers the JPEG decode and encode benchmarks and the round trip. Files are written into
// `folder`, which, like `image`, must outlive the benchmark run.
void RegisterCodecBenchmarks(const picture::DibImage& image, const std::filesystem::path& folder);

}  // namespace orvane::bench
