// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the bench picture once, registers every benchmark against it, runs those that the
// command line selects (the usual --benchmark_* options apply) and then prints each measured
// time as a ratio of its baseline measured in the same run.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "bench_picture.h"
#include "codec_bench.h"
#include "decode_bench.h"
#include "engine/page_tone.h"
#include "engine_bench.h"
#include "paper_bench.h"

namespace {

// The console output as usual, and the best real time of each benchmark kept aside.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                // Names without the "/real_time" that UseRealTime adds.
                std::string name = run.benchmark_name();
                const std::string suffix = "/real_time";
                if (name.ends_with(suffix)) {
                    name.erase(name.size() - suffix.size());
                }
                const double time = run.GetAdjustedRealTime();
                const auto known = times_.find(name);
                times_[name] = known == times_.end() ? time : std::min(known->second, time);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints time(name) / time(baseline) when both ran.
    void printRatio(const char* what, const std::string& name, const std::string& baseline,
                    double target) const {
        const auto measured = times_.find(name);
        const auto base = times_.find(baseline);
        if (measured == times_.end() || base == times_.end() || base->second <= 0) {
            return;
        }
        const double ratio = measured->second / base->second;
        std::printf("  %-58s %6.3f  (target at most %.2f: %s)\n", what, ratio, target,
                    ratio <= target ? "met" : "missed");
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }

    const orvane::bench::BenchPicture picture = orvane::bench::MakeBenchPicture(ORVANE_SAMPLES_DIR);
    benchmark::AddCustomContext("picture", std::to_string(picture.image.width) + " x " +
                                               std::to_string(picture.image.height) + ", " +
                                               picture.origin);
    benchmark::AddCustomContext("vector kernel", orvane::engine::VectorKernelAvailable()
                                                     ? "AVX-512 byte permutes"
                                                     : "none (plain code)");

    std::string folder = (std::filesystem::temp_directory_path() / "orvane-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        std::perror("orvane_bench: cannot create a temporary folder");
        return 1;
    }

    orvane::bench::RegisterEngineBenchmarks(picture.image);
    orvane::bench::RegisterCodecBenchmarks(picture.image, folder);
    orvane::bench::RegisterPaperBenchmarks(picture.image);
    std::vector<orvane::bench::DecodeFigures> decodes;
    orvane::bench::RegisterDecodeBenchmarks(ORVANE_SAMPLES_DIR, folder, decodes);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    using namespace orvane::bench;
    std::printf("\nRatios to baselines measured in this run (best real time of each):\n");
    reporter.printRatio("conversion, one thread / JPEG decode+encode round trip",
                        kConversionOneThread, kRoundTripName, 0.20);
    reporter.printRatio("conversion, two threads / JPEG decode+encode round trip",
                        kConversionTwoThreads, kRoundTripName, 0.12);
    reporter.printRatio("re-tone from edge values, plain / copy of the page", kTonePlain, kCopyName,
                        1.5);
    reporter.printRatio("re-tone from edge values, colorized / copy of the page", kToneColorized,
                        kCopyName, 1.5);

    if (!decodes.empty()) {
        std::printf(
            "\nDecoding a 12-megapixel photograph: medians of paired runs, ours / the "
            "library's own decode:\n");
        for (const auto& d : decodes) {
            std::printf("  %-5s %8.1f ms / %8.1f ms (%s) = %5.3f  (target at most 1.10: %s)\n",
                        d.format.c_str(), d.oursMs, d.libraryMs, d.baseline.c_str(), d.ratio,
                        d.ratio <= 1.10 ? "met" : "missed");
        }
    }

    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
