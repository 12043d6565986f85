// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/dib.h"

namespace orvane::bench {

// Registers the benchmarks of the page made for paper: its stages on a 12-megapixel picture
// made from `image`, and the resampling to the working size beside stb_image_resize's.
// `image` must outlive the benchmark run.
void RegisterPenBenchmarks(const picture::DibImage& image);

}  // namespace orvane::bench
