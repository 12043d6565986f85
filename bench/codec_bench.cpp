// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing the bench picture as JPEG, and the round trip that a conversion is
// measured against: decoding the picture's JPEG and encoding its page.

#include "codec_bench.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "engine/page_engine.h"
#include "picture/jpeg_codec.h"

namespace orvane::bench {
namespace {

void countPixels(benchmark::State& run, const picture::DibImage& image) {
    run.SetItemsProcessed(run.iterations() * static_cast<std::int64_t>(image.width) * image.height);
}

// Writes the bench picture as the JPEG file every decoding benchmark reads.
bool writeSource(benchmark::State& run, const picture::DibImage& image,
                 const std::filesystem::path& source) {
    const picture::WriteResult written =
        picture::WriteJpegFile(source, image.bits.data(), image.width, image.height);
    if (!written.ok()) {
        run.SkipWithError(("WriteJpegFile failed: " + written.error().detail).c_str());
    }
    return written.ok();
}

}  // namespace

void RegisterCodecBenchmarks(const picture::DibImage& image, const std::filesystem::path& folder) {
    benchmark::RegisterBenchmark(
        "WriteJpegFile",
        [&image, folder](benchmark::State& run) {
            const std::filesystem::path target = folder / "write.jpg";
            for (auto _ : run) {
                const picture::WriteResult written =
                    picture::WriteJpegFile(target, image.bits.data(), image.width, image.height);
                if (!written.ok()) {
                    run.SkipWithError(("WriteJpegFile failed: " + written.error().detail).c_str());
                    break;
                }
            }
            countPixels(run, image);
        })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    benchmark::RegisterBenchmark(
        "ReadJpegFile",
        [&image, folder](benchmark::State& run) {
            const std::filesystem::path source = folder / "read.jpg";
            if (!writeSource(run, image, source)) {
                return;
            }
            for (auto _ : run) {
                const picture::ReadResult read = picture::ReadJpegFile(source);
                if (!read.ok()) {
                    run.SkipWithError(("ReadJpegFile failed: " + read.error().detail).c_str());
                    break;
                }
                benchmark::DoNotOptimize(read->image.bits.data());
            }
            countPixels(run, image);
        })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    // libjpeg-turbo alone doing "open a JPEG, save its page" one step after the other: decode
    // the picture's JPEG into BGR rows, then encode the page rows (quality 80, 4:4:4). The
    // page is made once, untimed; only the two codec steps are measured.
    benchmark::RegisterBenchmark(
        kRoundTripName,
        [&image, folder](benchmark::State& run) {
            const std::filesystem::path source = folder / "round-trip.jpg";
            const std::filesystem::path target = folder / "round-trip_nri.jpg";
            if (!writeSource(run, image, source)) {
                return;
            }
            const engine::Page page =
                engine::MakePage({image.bits.data(), image.width, image.height}, {});
            for (auto _ : run) {
                const picture::ReadResult read = picture::ReadJpegFile(source);
                if (!read.ok()) {
                    run.SkipWithError(("ReadJpegFile failed: " + read.error().detail).c_str());
                    break;
                }
                benchmark::DoNotOptimize(read->image.bits.data());
                const picture::WriteResult written =
                    picture::WriteJpegFile(target, page.rows.data(), image.width, image.height);
                if (!written.ok()) {
                    run.SkipWithError(("WriteJpegFile failed: " + written.error().detail).c_str());
                    break;
                }
            }
            countPixels(run, image);
        })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

}  // namespace orvane::bench
