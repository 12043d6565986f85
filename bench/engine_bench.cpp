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

#include "engine/fingerprint.h"
#include "engine/page_engine.h"
#include "engine/reference_pipeline.h"

namespace orvane::bench {
namespace {

engine::PictureRows rowsOf(const picture::DibImage& image) {
    return {image.bits.data(), image.width, image.height};
}

void countPixels(benchmark::State& run, const picture::DibImage& image) {
    run.SetItemsProcessed(run.iterations() * static_cast<std::int64_t>(image.width) * image.height);
}

// As the converter makes it: a page for a new pattern, allocation of the page included, so
// the kernel's first mapping of the memory counts too. With `keepEdges`, as the window makes
// it, with the edge values it re-tones from.
void registerConversion(const std::string& name, const picture::DibImage& image,
                        BenchContext& context, bool colorize, std::int32_t threads,
                        bool keepEdges = false) {
    benchmark::RegisterBenchmark(
        name.c_str(),
        [&image, &context, colorize, threads, keepEdges](benchmark::State& run) {
            for (auto _ : run) {
                engine::Page page = engine::MakePage(rowsOf(image), {50, 255, colorize},
                                                     context.run(threads, keepEdges));
                benchmark::DoNotOptimize(page.rows.data());
            }
            countPixels(run, image);
        })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

// Toning the shown page again from its edge values, as a new line tone or colorize does, with
// the kernel being measured or with the plain one.
void registerTone(const std::string& name, const picture::DibImage& image, BenchContext& context,
                  bool colorize, bool plainKernel) {
    benchmark::RegisterBenchmark(
        name.c_str(),
        [&image, &context, colorize, plainKernel](benchmark::State& run) {
            engine::Page page =
                engine::MakePage(rowsOf(image), {}, context.run(0, /*keepEdges=*/true));
            engine::RunContext tone = context.run(0);
            if (plainKernel) {
                tone.kernel = engine::Kernel::Plain();
            }
            for (auto _ : run) {
                engine::TonePage(rowsOf(image), {50, 200, colorize}, page.edges.data(),
                                 page.rows.data(), tone);
                benchmark::ClobberMemory();
            }
            countPixels(run, image);
        })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

}  // namespace

void RegisterEngineBenchmarks(const picture::DibImage& image, BenchContext& context) {
    registerConversion(kConversionOneThread, image, context, false, 1);
    registerConversion(kConversionTwoThreads, image, context, false, 2);
    registerConversion("Conversion/colorized/threads:1", image, context, true, 1);
    registerConversion("Conversion/shown_page/threads:1", image, context, false, 1,
                       /*keepEdges=*/true);

    benchmark::RegisterBenchmark("Conversion/literal_five_passes",
                                 [&image](benchmark::State& run) {
                                     for (auto _ : run) {
                                         picture::PixelBlock page = engine::reference::RunReference(
                                             rowsOf(image), {}, true);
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

    // The fingerprint under which a page style keeps what it takes of a picture, read again
    // for every page made with what was kept.
    benchmark::RegisterBenchmark(
        "Fingerprint/picture",
        [&image, &context](benchmark::State& run) {
            for (auto _ : run) {
                benchmark::DoNotOptimize(engine::FingerprintOf(rowsOf(image), context.run(0)));
            }
            countPixels(run, image);
        })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    // A page made for paper from what was kept of the picture for its page before, as the
    // window makes it for a new pattern: the fingerprint, the outlines, the strokes and the
    // tone, the picture not resampled again.
    benchmark::RegisterBenchmark(
        "PaperPage/kept_picture",
        [&image, &context](benchmark::State& run) {
            engine::PageValues values;
            values.pen = engine::PenSettings{};
            engine::PictureKeep keep;
            engine::RunOptions options = context.run(0, /*keepEdges=*/true);
            options.keepPicture = true;
            options.keep = &keep;
            engine::MakePage(rowsOf(image), values, options);
            for (auto _ : run) {
                engine::Page page = engine::MakePage(rowsOf(image), values, options);
                benchmark::DoNotOptimize(page.rows.data());
            }
        })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    registerTone(kTonePlain, image, context, false, false);
    registerTone(kToneColorized, image, context, true, false);
    registerTone("TonePage/colorized/plain_kernel", image, context, true, true);
}

}  // namespace orvane::bench
