// Reading and writing the 12-megapixel bench picture as JPEG.

#include "codec_bench.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "picture/jpeg_codec.h"

namespace orvane::bench {
namespace {

void countPixels(benchmark::State& run, const picture::DibImage& image) {
    run.SetItemsProcessed(run.iterations() * static_cast<std::int64_t>(image.width) * image.height);
}

}  // namespace

void RegisterCodecBenchmarks(const picture::DibImage& image, const std::filesystem::path& folder) {
    benchmark::RegisterBenchmark("WriteJpegFile", [&image, folder](benchmark::State& run) {
        const std::filesystem::path target = folder / "write.jpg";
        for (auto _ : run) {
            const picture::WriteResult written =
                picture::WriteJpegFile(target, image.bits.data(), image.width, image.height);
            if (!written.ok) {
                run.SkipWithError(("WriteJpegFile failed: " + written.detail).c_str());
                break;
            }
        }
        countPixels(run, image);
    })->Unit(benchmark::kMillisecond);

    benchmark::RegisterBenchmark("ReadJpegFile", [&image, folder](benchmark::State& run) {
        // The file to decode is the bench picture itself, written once before timing.
        const std::filesystem::path source = folder / "read.jpg";
        const picture::WriteResult written =
            picture::WriteJpegFile(source, image.bits.data(), image.width, image.height);
        if (!written.ok) {
            run.SkipWithError(("WriteJpegFile failed: " + written.detail).c_str());
            return;
        }
        for (auto _ : run) {
            const picture::ReadResult read = picture::ReadJpegFile(source);
            if (!read.ok()) {
                run.SkipWithError(("ReadJpegFile failed: " + read.detail).c_str());
                break;
            }
            benchmark::DoNotOptimize(read.picture->bits.data());
        }
        countPixels(run, image);
    })->Unit(benchmark::kMillisecond);
}

}  // namespace orvane::bench
