// SPDX-License-Identifier: GPL-3.0-or-later
// The page made for paper, stage by stage, on a 12-megapixel picture for an A4 sheet and lines
// of 0.5 mm: resampling to the working size (ours with each filter, and stb_image_resize, a
// well-kept library resampler, with its default filter for reductions), the outlines and their
// cleaning at the working size, the enlargement to 300 dpi, and the whole page.

#include "paper_bench.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/pen/components.h"
#include "engine/pen/page_maker.h"
#include "engine/resample.h"

// clang-format off
#include <stb_image_resize.h>
// clang-format on

namespace orvane::bench {
namespace {

using engine::PenGeometry;
using engine::PenSettings;
using engine::ResampleFilter;

// The bench picture at 12 megapixels, made once.
const picture::DibImage& twelveMegapixels(const picture::DibImage& image) {
    static const picture::DibImage picture =
        engine::ResamplePicture(image, 4000, 3000, ResampleFilter::Area);
    return picture;
}

// The page of that picture on A4 with lines of 0.5 mm.
PenGeometry geometryOf(const picture::DibImage& source) {
    return engine::PenGeometryOf(source.width, source.height, PenSettings{});
}

// Its cleaned outlines at the working size.
std::vector<std::uint8_t> outlinesOf(const picture::DibImage& source) {
    engine::ComponentLabeller labeller;
    return engine::WorkingOutlines(engine::WorkingPicture(source, geometryOf(source)),
                                   geometryOf(source), 50, labeller);
}

void registerResample(const char* name, const picture::DibImage& image, ResampleFilter filter) {
    benchmark::RegisterBenchmark(
        name,
        [&image, filter](benchmark::State& run) {
            const picture::DibImage& source = twelveMegapixels(image);
            const PenGeometry geometry = geometryOf(source);
            std::vector<std::uint8_t> out(3 * static_cast<std::size_t>(geometry.workWidth));
            for (auto _ : run) {
                engine::RowResampler resampler(source.width, source.height, geometry.workWidth,
                                               geometry.workHeight, 3, filter);
                engine::RunResampler(
                    resampler,
                    [&](std::int32_t y) { return source.pixel(0, source.height - 1 - y); },
                    [&](std::int32_t) { return out.data(); });
                benchmark::DoNotOptimize(out.data());
            }
        })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

}  // namespace

void RegisterPenBenchmarks(const picture::DibImage& image) {
    registerResample("PaperWorkingSize/area", image, ResampleFilter::Area);
    registerResample("PaperWorkingSize/lanczos2", image, ResampleFilter::Lanczos2);
    registerResample("PaperWorkingSize/lanczos3", image, ResampleFilter::Lanczos3);
    // stb_image_resize reads the rows top first with a stride; a negative stride from the last
    // memory row reads the picture's bottom-up rows top first.
    benchmark::RegisterBenchmark(
        "PaperWorkingSize/stb-default",
        [&image](benchmark::State& run) {
            const picture::DibImage& source = twelveMegapixels(image);
            const PenGeometry geometry = geometryOf(source);
            std::vector<std::uint8_t> out(3 * static_cast<std::size_t>(geometry.workWidth) *
                                          geometry.workHeight);
            for (auto _ : run) {
                stbir_resize_uint8(source.pixel(0, source.height - 1), source.width, source.height,
                                   -source.stride(), out.data(), geometry.workWidth,
                                   geometry.workHeight, 0, 3);
                benchmark::DoNotOptimize(out.data());
            }
        })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    benchmark::RegisterBenchmark(
        "PaperOutlines/working",
        [&image](benchmark::State& run) {
            const picture::DibImage& source = twelveMegapixels(image);
            const PenGeometry geometry = geometryOf(source);
            const std::vector<std::uint8_t> working = engine::WorkingPicture(source, geometry);
            engine::ComponentLabeller labeller;
            for (auto _ : run) {
                benchmark::DoNotOptimize(
                    engine::WorkingOutlines(working, geometry, 50, labeller).data());
            }
        })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    benchmark::RegisterBenchmark(
        "PaperStrokes/page",
        [&image](benchmark::State& run) {
            const picture::DibImage& source = twelveMegapixels(image);
            const PenGeometry geometry = geometryOf(source);
            const std::vector<std::uint8_t> outlines = outlinesOf(source);
            std::vector<std::uint8_t> page(static_cast<std::size_t>(geometry.pageWidth) *
                                           geometry.pageHeight);
            engine::ComponentLabeller labeller;
            for (auto _ : run) {
                const engine::OutlineStrokes strokes =
                    engine::StrokesOf(outlines, geometry, labeller);
                for (std::int32_t y = 0; y < geometry.pageHeight; ++y) {
                    strokes.row(y, page.data() + static_cast<std::size_t>(y) * geometry.pageWidth);
                }
                benchmark::DoNotOptimize(page.data());
            }
        })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    benchmark::RegisterBenchmark(
        "PaperPage/whole",
        [&image](benchmark::State& run) {
            const picture::DibImage& source = twelveMegapixels(image);
            for (auto _ : run) {
                benchmark::DoNotOptimize(engine::UntonedPenPlane(source, PenSettings{}, 50).data());
            }
        })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

}  // namespace orvane::bench
