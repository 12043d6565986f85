// Builds the bench picture once, registers every benchmark against it and runs those that the
// command line selects (the usual --benchmark_* options apply).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "bench_picture.h"
#include "codec_bench.h"
#include "engine_bench.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }

    const orvane::bench::BenchPicture picture = orvane::bench::MakeBenchPicture(ORVANE_SAMPLES_DIR);
    benchmark::AddCustomContext("picture", std::to_string(picture.image.width) + " x " +
                                               std::to_string(picture.image.height) + ", " +
                                               picture.origin);

    std::string folder = (std::filesystem::temp_directory_path() / "orvane-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        std::perror("orvane_bench: cannot create a temporary folder");
        return 1;
    }

    orvane::bench::RegisterEngineBenchmarks(picture.image);
    orvane::bench::RegisterCodecBenchmarks(picture.image, folder);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
