// SPDX-License-Identifier: GPL-3.0-or-later
// A whole conversion, the literal five-pass conversion it replaced, the re-toning of a page
// and a plain copy of the page, each on the bench picture.

#include "engine_bench.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "engine/conversion_state.h"
#include "engine/pipeline.h"
#include "engine/reference_pipeline.h"

namespace orvane::bench {
namespace {

using engine::ConversionState;
using engine::Kernel;

ConversionState stateFor(const picture::DibImage& image, std::int32_t lineTone,
                         std::int32_t colorize) {
    ConversionState state;
    state.width = image.width;
    state.height = image.height;
    state.sourceBits = image.bits.data();
    state.pattern = 50;
    state.setLineTone(lineTone);
    state.colorize = colorize;
    return state;
}

void countPixels(benchmark::State& run, const picture::DibImage& image) {
    run.SetItemsProcessed(run.iterations() * static_cast<std::int64_t>(image.width) * image.height);
}

void registerConversion(const std::string& name, const picture::DibImage& image,
                        std::int32_t colorize, std::int32_t threads) {
    // As the converter runs it: a toned page for a new pattern, allocation of the page
    // included, so the kernel's first mapping of the memory counts too.
    benchmark::RegisterBenchmark(
        name.c_str(),
        [&image, colorize, threads](benchmark::State& run) {
            ConversionState state = stateFor(image, 255, colorize);
            for (auto _ : run) {
                engine::RunStages(state, true, {}, engine::RunOptions{threads, Kernel::Best});
                benchmark::DoNotOptimize(state.outputRows.data());
                state.outputRows.reset();
            }
            countPixels(run, image);
        })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

// Re-toning from the untoned rows (three bytes a pixel) or from the edge plane (one).
void registerReTone(const std::string& name, const picture::DibImage& image, std::int32_t colorize,
                    bool fromPlane, Kernel kernel) {
    benchmark::RegisterBenchmark(
        name.c_str(),
        [&image, colorize, fromPlane, kernel](benchmark::State& run) {
            ConversionState state = stateFor(image, 255, 0);
            engine::RunStages(state, false);
            const picture::PixelBlock edgeBits = std::move(state.outputRows);
            const picture::PixelBlock plane =
                engine::EdgePlaneOf(image.width, image.height, edgeBits.data());
            picture::PixelBlock pageBits = edgeBits.Clone();
            for (auto _ : run) {
                if (fromPlane) {
                    engine::ReTonePageFromPlane(200, colorize, image.width, image.height,
                                                plane.data(), image.bits.data(), pageBits.data(),
                                                kernel);
                } else {
                    engine::ReTonePage(200, colorize, image.width, image.height, edgeBits.data(),
                                       image.bits.data(), pageBits.data(), kernel);
                }
                benchmark::ClobberMemory();
            }
            countPixels(run, image);
        })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

}  // namespace

void RegisterEngineBenchmarks(const picture::DibImage& image) {
    registerConversion(kConversionOneThread, image, 0, 1);
    registerConversion(kConversionTwoThreads, image, 0, 2);
    registerConversion("Conversion/colorized/threads:1", image, 1, 1);

    benchmark::RegisterBenchmark("Conversion/literal_five_passes",
                                 [&image](benchmark::State& run) {
                                     const ConversionState state = stateFor(image, 255, 0);
                                     for (auto _ : run) {
                                         picture::PixelBlock page =
                                             engine::reference::RunReference(state, true);
                                         benchmark::DoNotOptimize(page.data());
                                     }
                                     countPixels(run, image);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    // One copy of the page into memory already mapped: the baseline of re-toning.
    benchmark::RegisterBenchmark(kCopyName,
                                 [&image](benchmark::State& run) {
                                     picture::PixelBlock copy = image.bits.Clone();
                                     for (auto _ : run) {
                                         std::memcpy(copy.data(), image.bits.data(),
                                                     image.bits.size());
                                         benchmark::ClobberMemory();
                                     }
                                     countPixels(run, image);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    registerReTone(kReTonePlain, image, 0, false, Kernel::Best);
    registerReTone(kReToneColorized, image, 1, false, Kernel::Best);
    registerReTone(kReTonePlanePlain, image, 0, true, Kernel::Best);
    registerReTone(kReTonePlaneColorized, image, 1, true, Kernel::Best);
    registerReTone("ReTonePage/colorized/plain_kernel", image, 1, false, Kernel::Plain);
}

}  // namespace orvane::bench
