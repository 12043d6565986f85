// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the benchmarks make their pages: one pool of workers for the whole run, as a program
// has, and the kernel of the instruction set being measured, which main() sets before each
// round of measurements.

#include <cstdint>

#include "concurrency/worker_pool.h"
#include "engine/page_engine.h"

namespace orvane::bench {

struct BenchContext {
    concurrency::WorkerPool pool{concurrency::HardwareThreads() - 1};
    engine::Kernel kernel = engine::Kernel::Best();

    // Options for a page shared by up to `threads` threads (0: the calling thread and every
    // worker), made with the kernel being measured.
    engine::RunOptions run(std::int32_t threads, bool keepEdges = false) {
        engine::RunOptions options;
        options.pool = &pool;
        options.threads = threads;
        options.kernel = kernel;
        options.keepEdges = keepEdges;
        return options;
    }
};

}  // namespace orvane::bench
