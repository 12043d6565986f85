#pragma once

#include "picture/dib.h"

namespace orvane::bench {

// Registers the pipeline benchmarks; `image` must outlive the benchmark run.
void RegisterEngineBenchmarks(const picture::DibImage& image);

}  // namespace orvane::bench
