// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bench_context.h"
#include "picture/dib.h"

namespace orvane::bench {

// Names of the benchmarks whose times are set against a baseline after the run.
inline constexpr const char* kConversionOneThread = "Conversion/threads:1";
inline constexpr const char* kConversionTwoThreads = "Conversion/threads:2";
inline constexpr const char* kCopyName = "Copy/page";
inline constexpr const char* kTonePlain = "TonePage/plain";
inline constexpr const char* kToneColorized = "TonePage/colorized";

// Registers the pipeline benchmarks, made in `context`; `image` and `context` must outlive
// the benchmark run.
void RegisterEngineBenchmarks(const picture::DibImage& image, BenchContext& context);

}  // namespace orvane::bench
