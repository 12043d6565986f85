// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the bench picture once, registers every benchmark against it, runs those that the
// command line selects (the usual --benchmark_* options apply), then measures the engine's
// figures against their baselines as medians of paired runs. All of it runs with the vector
// code of the processor's best instruction set, or of each one in turn (ORVANE_BENCH_TARGETS),
// handed to every benchmark as the kernel it makes its pages with.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "bench_context.h"
#include "bench_picture.h"
#include "codec_bench.h"
#include "decode_bench.h"
#include "engine/kernel.h"
#include "engine_bench.h"
#include "paired_ratios.h"
#include "paper_bench.h"

namespace {

using orvane::engine::VectorTarget;

// The re-toning target for an instruction set: a page copy's time × 1.5 with AVX2 and above,
// × 2.0 with SSE4; none below SSE4 or off x86-64 (0).
double toneTargetFor(const std::string& name) {
    for (const char* wide : {"AVX2", "AVX3", "AVX3_DL", "AVX3_ZEN4"}) {
        if (name == wide) {
            return 1.5;
        }
    }
    return name == "SSE4" ? 2.0 : 0.0;
}

// The instruction sets to measure: the processor's best alone, or with ORVANE_BENCH_TARGETS
// set to "each" every one it offers in turn, or the ones named there (e.g. "AVX2,SSE4").
std::vector<VectorTarget> targetsToMeasure() {
    const char* wanted = std::getenv("ORVANE_BENCH_TARGETS");
    const std::vector<VectorTarget> supported = orvane::engine::SupportedVectorTargets();
    if (wanted == nullptr || *wanted == '\0') {
        return {orvane::engine::Kernel::Best().target()};
    }
    const std::string list = wanted;
    if (list == "each" || list == "all") {
        return supported;
    }
    std::vector<VectorTarget> targets;
    for (const VectorTarget& target : supported) {
        if (("," + list + ",").find("," + target.name + ",") != std::string::npos) {
            targets.push_back(target);
        }
    }
    return targets;
}

// Pairs of runs for each figure: ORVANE_BENCH_PAIRS, 9 unless set; 0 leaves the figures out.
int pairsToRun() {
    const char* pairs = std::getenv("ORVANE_BENCH_PAIRS");
    return pairs != nullptr && *pairs != '\0' ? std::max(0, std::atoi(pairs)) : 9;
}

void printPaired(const std::vector<orvane::bench::PairedRatio>& figures,
                 const std::string& target) {
    std::printf("\nVector code %s: medians of %d paired runs, ours / baseline:\n", target.c_str(),
                pairsToRun());
    for (const auto& f : figures) {
        std::printf("  %-56s %8.1f / %8.1f ms = %6.3f", f.what.c_str(), f.oursMs, f.baselineMs,
                    f.ratio);
        if (f.target > 0) {
            std::printf("  (target at most %.2f: %s)\n", f.target,
                        f.ratio <= f.target ? "met" : "missed");
        } else {
            std::printf("  (no target for %s)\n", target.c_str());
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // orvane_bench --vector-targets: the instruction sets the processor offers, best first, one
    // a line (for scripts/bench-convert, which measures the converter with each).
    if (argc == 2 && std::string(argv[1]) == "--vector-targets") {
        for (const VectorTarget& target : orvane::engine::SupportedVectorTargets()) {
            std::printf("%s\n", target.name.c_str());
        }
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }

    const orvane::bench::BenchPicture picture = orvane::bench::MakeBenchPicture(ORVANE_SAMPLES_DIR);
    benchmark::AddCustomContext("picture", std::to_string(picture.image.width) + " x " +
                                               std::to_string(picture.image.height) + ", " +
                                               picture.origin);
    const std::vector<VectorTarget> targets = targetsToMeasure();
    if (targets.empty()) {
        std::fprintf(stderr,
                     "orvane_bench: ORVANE_BENCH_TARGETS names no instruction set this "
                     "processor offers\n");
        return 1;
    }
    std::string offered;
    for (const VectorTarget& target : orvane::engine::SupportedVectorTargets()) {
        offered += (offered.empty() ? "" : " ") + target.name;
    }
    benchmark::AddCustomContext("vector code offered", offered);

    std::string folder = (std::filesystem::temp_directory_path() / "orvane-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        std::perror("orvane_bench: cannot create a temporary folder");
        return 1;
    }

    // Every benchmark makes its pages with the kernel of context.kernel, set for each round.
    orvane::bench::BenchContext context;
    orvane::bench::RegisterEngineBenchmarks(picture.image, context);
    orvane::bench::RegisterCodecBenchmarks(picture.image, folder);
    orvane::bench::RegisterPenBenchmarks(picture.image);
    std::vector<orvane::bench::DecodeFigures> decodes;
    orvane::bench::RegisterDecodeBenchmarks(ORVANE_SAMPLES_DIR, folder, decodes);
    using namespace orvane::bench;
    std::vector<std::pair<std::string, std::vector<PairedRatio>>> figures;
    for (const VectorTarget& target : targets) {
        context.kernel = *orvane::engine::Kernel::ForTarget(target.id);
        std::printf(
            "\n==== vector code: %s (%s)\n", target.name.c_str(),
            context.kernel.vectorInstructions() ? "vector instructions" : "no vector instructions");
        std::fflush(stdout);
        decodes.clear();
        // A reporter of its own for each run: the library's default one does not survive a
        // second run.
        benchmark::ConsoleReporter reporter(::isatty(STDOUT_FILENO) != 0
                                                ? benchmark::ConsoleReporter::OO_Defaults
                                                : benchmark::ConsoleReporter::OO_Tabular);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        if (pairsToRun() == 0) {
            continue;
        }
        figures.emplace_back(target.name, MeasurePairedRatios(picture.image, folder, pairsToRun(),
                                                              toneTargetFor(target.name), context));
        printPaired(figures.back().second, target.name);
    }
    benchmark::Shutdown();
    if (figures.size() > 1) {
        std::printf("\nEvery instruction set measured:\n");
        for (const auto& [name, paired] : figures) {
            printPaired(paired, name);
        }
    }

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
