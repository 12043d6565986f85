// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Making pages of pictures made in a test, and reading them back as pictures so that pixels
// can be looked at with PixelAt.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "concurrency/worker_pool.h"
#include "engine/kernel.h"
#include "engine/page_engine.h"
#include "picture/dib.h"

namespace orvane::engine::test {

// Calls check(kernel, name) for every kernel this machine can run: the plain code, then the
// vector code of each instruction set the processor offers (the best one alone would leave
// the others untested on a machine that has a better one).
template <typename Check>
void ForEachKernel(Check&& check) {
    check(Kernel::Plain(), std::string("plain"));
    for (const VectorTarget& target : SupportedVectorTargets()) {
        const std::optional<Kernel> kernel = Kernel::ForTarget(target.id);
        ASSERT_TRUE(kernel.has_value()) << target.name;
        check(*kernel, target.name);
    }
}

// The workers the engine's tests share their pages with, for as long as the test program
// runs: four, so that runs of up to five threads are really shared.
inline concurrency::WorkerPool& TestPool() {
    static concurrency::WorkerPool pool(4);
    return pool;
}

// Options for a page shared by up to `threads` threads (the calling one and TestPool's
// workers), made with `kernel`.
inline RunOptions OnThreads(std::int32_t threads, Kernel kernel = Kernel::Best(),
                            bool keepEdges = false) {
    RunOptions options;
    options.pool = &TestPool();
    options.threads = threads;
    options.kernel = kernel;
    options.keepEdges = keepEdges;
    return options;
}

inline PictureRows RowsOf(const picture::DibImage& source) {
    return {source.bits.data(), source.width, source.height};
}

// The page MakePage makes of `source`, as a picture of the page's size.
inline picture::DibImage PageOf(const picture::DibImage& source, const PageValues& values,
                                const RunOptions& options = {}) {
    Page page = MakePage(RowsOf(source), values, options);
    picture::DibImage image;
    image.width = page.width;
    image.height = page.height;
    image.bits = std::move(page.rows);
    return image;
}

// The untoned page: every channel of a pixel holds its edge value (MakePage's edges); the fill
// bytes are the picture's.
inline picture::DibImage UntonedOf(const picture::DibImage& source, const PageValues& values) {
    RunOptions options;
    options.keepEdges = true;
    const Page page = MakePage(RowsOf(source), values, options);
    picture::DibImage image;
    image.width = source.width;
    image.height = source.height;
    image.bits = source.bits.Clone();
    for (std::int32_t m = 0; m < source.height; ++m) {
        for (std::int32_t x = 0; x < source.width; ++x) {
            const std::uint8_t v = page.edges.data()[std::size_t(m) * source.width + x];
            std::memset(image.pixel(x, m), v, 3);
        }
    }
    return image;
}

}  // namespace orvane::engine::test
