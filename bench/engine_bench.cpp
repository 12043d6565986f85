// The stages of the line-art pipeline, a whole conversion and the re-toning of a page, each
// on the 12-megapixel bench picture.

#include "engine_bench.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/conversion_state.h"
#include "engine/pipeline.h"

namespace orvane::bench {
namespace {

using engine::ConversionState;

enum class Stage { Split, Gray, Edges, Scale, Compose };

ConversionState stateFor(const picture::DibImage& image, std::int32_t colorize) {
    ConversionState state;
    state.width = image.width;
    state.height = image.height;
    state.sourceBits = image.bits.data();
    state.pattern = 50;
    state.setLineTone(200);
    state.colorize = colorize;
    return state;
}

// Allocates the buffers and runs every stage before `stage`, so that the timed stage finds
// its inputs as in a real run.
void prepareFor(ConversionState& state, Stage stage) {
    engine::AllocatePlanes(state);
    state.outputRows =
        picture::PixelBlock::Uninitialized(static_cast<std::size_t>(state.imageSize));
    if (stage > Stage::Split) {
        engine::SplitPlanes(state);
    }
    if (stage > Stage::Gray) {
        engine::ComputeGray(state);
    }
    if (stage > Stage::Edges) {
        engine::DetectEdges(state);
    }
    if (stage > Stage::Scale) {
        engine::ScaleEdges(state);
    }
}

void countPixels(benchmark::State& run, const picture::DibImage& image) {
    run.SetItemsProcessed(run.iterations() * static_cast<std::int64_t>(image.width) * image.height);
}

void registerStage(const char* name, const picture::DibImage& image, Stage stage,
                   std::int32_t colorize, void (*body)(ConversionState&)) {
    benchmark::RegisterBenchmark(name, [&image, stage, colorize, body](benchmark::State& run) {
        ConversionState state = stateFor(image, colorize);
        prepareFor(state, stage);
        // One untimed pass touches every page of the fresh buffers, so that the timing is
        // the stage's own and not the kernel's first mapping of the memory (RunStages
        // measures that part).
        body(state);
        for (auto _ : run) {
            body(state);
            benchmark::ClobberMemory();
        }
        countPixels(run, image);
    })->Unit(benchmark::kMillisecond);
}

}  // namespace

void RegisterEngineBenchmarks(const picture::DibImage& image) {
    const auto untoned = [](ConversionState& state) { engine::ComposePage(state, false); };
    const auto toned = [](ConversionState& state) { engine::ComposePage(state, true); };
    registerStage("SplitPlanes", image, Stage::Split, 0, engine::SplitPlanes);
    registerStage("ComputeGray", image, Stage::Gray, 0, engine::ComputeGray);
    registerStage("DetectEdges", image, Stage::Edges, 0, engine::DetectEdges);
    registerStage("ScaleEdges", image, Stage::Scale, 0, engine::ScaleEdges);
    registerStage("ComposePage/untoned", image, Stage::Compose, 0, untoned);
    registerStage("ComposePage/toned", image, Stage::Compose, 0, toned);
    registerStage("ComposePage/toned_colorized", image, Stage::Compose, 1, toned);

    // A whole conversion as the program runs it: allocation of the planes and output rows,
    // the five stages, and the release of the planes.
    for (const bool toned : {false, true}) {
        const std::string name = toned ? "RunStages/toned" : "RunStages/untoned";
        benchmark::RegisterBenchmark(name.c_str(), [&image, toned](benchmark::State& run) {
            ConversionState state = stateFor(image, 0);
            for (auto _ : run) {
                engine::RunStages(state, toned);
                benchmark::DoNotOptimize(state.outputRows.data());
            }
            countPixels(run, image);
        })->Unit(benchmark::kMillisecond);
    }

    // Re-toning the shown page from its untoned rows, as the line-tone slider does.
    for (const std::int32_t colorize : {0, 1}) {
        const std::string name = colorize ? "ReTonePage/colorized" : "ReTonePage/plain";
        benchmark::RegisterBenchmark(name.c_str(), [&image, colorize](benchmark::State& run) {
            ConversionState state = stateFor(image, 0);
            engine::RunStages(state, false);
            const picture::PixelBlock edgeBits = std::move(state.outputRows);
            picture::PixelBlock pageBits = edgeBits.Clone();
            for (auto _ : run) {
                engine::ReTonePage(200, colorize, image.width, image.height, edgeBits.data(),
                                   image.bits.data(), pageBits.data());
                benchmark::ClobberMemory();
            }
            countPixels(run, image);
        })->Unit(benchmark::kMillisecond);
    }
}

}  // namespace orvane::bench
