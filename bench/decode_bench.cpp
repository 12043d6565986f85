// SPDX-License-Identifier: GPL-3.0-or-later
// Our picture readers against each library's own decode of the same 12-megapixel photograph.
// Each iteration decodes the file twice, once with each, in alternating order, and times both
// (manual timing: the benchmark's own time is ours). The figures are the medians of ours, of
// the library's, and of the ratio within each pair, so that a busy moment of the machine falls
// on both sides of a pair alike.

#include "decode_bench.h"

#include <benchmark/benchmark.h>
#include <libheif/heif.h>
#include <png.h>
#include <tiffio.h>
#include <webp/decode.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "bench_picture.h"
#include "picture/picture_format.h"
#include "support/picture_encoders.h"

namespace orvane::bench {
namespace {

using testing::Bytes;
using testing::Raster;

// 4000 × 3000 is 12,000,000 pixels, or 36,000,000 bytes at three bytes a pixel.
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// The first sample enlarged to 4000 × 3000 with a camera's grain of noise; without a readable
// sample, the synthetic noisy photograph of the tests.
Raster photo(const std::filesystem::path& samplesDir) {
    if (const std::optional<Sample> sample = FirstReadableSample(samplesDir)) {
        return testing::PhotoFromSample(sample->image, kWidth, kHeight, 1);
    }
    return testing::NoisyPhoto(kWidth, kHeight, 1);
}

// Lets a unique_ptr own a C file, so each way out of libpngDecode closes it. unique_ptr does not
// call its deleter for a null pointer.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Reads in binary mode, so the bytes arrive unchanged. A file that cannot be opened gives an empty
// result, not an error.
Bytes readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---- The libraries' own decodes, each as its own tools do it -------------------------------

// libpng: every row in the file's own layout (RGB), as a plain libpng program reads it.
bool libpngDecode(const std::filesystem::path& path) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> rows;
    // libpng reports an error by jumping back to this point with a nonzero value, so a failure in
    // a later libpng call ends in this one branch, which frees both structs.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // The row size comes from libpng, not from the width: for 8-bit RGB it is 4000 × 3 = 12,000
    // bytes, and row y starts at 12,000 · y.
    rows.resize(rowBytes * height);
    for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(png, rows.data() + rowBytes * y, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    benchmark::DoNotOptimize(rows.data());
    return true;
}

// libwebp as dwebp does it: the file read whole, then decoded to RGB.
bool libwebpDecode(const std::filesystem::path& path) {
    // The read is part of the timed step, since libwebp decodes from memory and our reader is also
    // given a path.
    const Bytes file = readAll(path);
    int width = 0, height = 0;
    // The buffer belongs to libwebp's allocator, so WebPFree must release it. The result is null
    // when the data cannot be decoded.
    std::uint8_t* rgb = WebPDecodeRGB(file.data(), file.size(), &width, &height);
    benchmark::DoNotOptimize(rgb);
    WebPFree(rgb);
    return rgb != nullptr;
}

// libtiff: every strip decoded into one block of the file's samples.
bool libtiffDecode(const std::filesystem::path& path) {
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (tiff == nullptr) {
        return false;
    }
    // The size of a full decoded strip. With 16 rows of 4000 RGB pixels that is 192,000 bytes, and
    // 3000 rows make 188 strips, the last holding only 8 rows. The block has room for 188 full
    // strips, so strip s can start at stripBytes · s.
    const tmsize_t stripBytes = TIFFStripSize(tiff);
    const std::uint32_t strips = TIFFNumberOfStrips(tiff);
    std::vector<std::uint8_t> samples(static_cast<std::size_t>(stripBytes) * strips);
    bool ok = true;
    for (std::uint32_t s = 0; s < strips && ok; ++s) {
        // A negative return marks a failed strip; it ends the loop, and the file is still closed
        // below.
        ok =
            TIFFReadEncodedStrip(tiff, s, samples.data() + static_cast<std::size_t>(stripBytes) * s,
                                 stripBytes) >= 0;
    }
    TIFFClose(tiff);
    benchmark::DoNotOptimize(samples.data());
    return ok;
}

// libheif as heif-convert does it: the primary picture decoded to interleaved RGB.
bool libheifDecode(const std::filesystem::path& path) {
    heif_context* context = heif_context_alloc();
    heif_image_handle* handle = nullptr;
    heif_image* image = nullptr;
    // The chain stops at the first step that fails, so no step works on a handle that was not
    // obtained. Both pointers start as null, which is what the releases below get for a step not
    // reached.
    const bool ok =
        heif_context_read_from_file(context, path.c_str(), nullptr).code == heif_error_Ok &&
        heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok &&
        heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr)
                .code == heif_error_Ok;
    benchmark::DoNotOptimize(image);
    heif_image_release(image);
    heif_image_handle_release(handle);
    heif_context_free(context);
    return ok;
}

// One row of the benchmark table. The name also identifies the format's entry in the figures, and
// the file name is the one used inside the benchmark folder. encode returns nullopt when it cannot
// produce the file; decode returns whether the library's own decode succeeded.
struct Format {
    const char* name;
    const char* file;
    const char* baseline;
    std::function<std::optional<Bytes>(const Raster&)> encode;
    std::function<bool(const std::filesystem::path&)> decode;
};

// The PNG, WebP and TIFF encoders' bytes are wrapped in an optional to fit the table; the HEIC and
// AVIF rows pass on the result of EncodeHeif. A new format needs only a row here, provided that
// PictureFormatOf knows its file.
std::vector<Format> formats() {
    return {
        {"PNG", "photo.png", "libpng row read",
         [](const Raster& r) { return std::optional(testing::EncodePng(r)); }, libpngDecode},
        {"WebP", "photo.webp", "WebPDecodeRGB (dwebp)",
         [](const Raster& r) { return std::optional(testing::EncodeWebp(r)); }, libwebpDecode},
        {"TIFF", "photo.tif", "TIFFReadEncodedStrip",
         [](const Raster& r) {
             testing::TiffOptions o;
             o.compression = COMPRESSION_LZW;
             // Small strips make libtiffDecode call the library 188 times for this picture.
             o.rowsPerStrip = 16;
             return std::optional(testing::EncodeTiff(r, o));
         },
         libtiffDecode},
        {"HEIC", "photo.heic", "heif_decode_image to RGB (heif-convert)",
         [](const Raster& r) {
             testing::HeifOptions o;
             o.quality = 85;
             o.speed = "fast";
             return testing::EncodeHeif(r, o);
         },
         libheifDecode},
        {"AVIF", "photo.avif", "heif_decode_image to RGB (heif-convert)",
         [](const Raster& r) {
             testing::HeifOptions o;
             o.avif = true;
             o.quality = 75;
             o.speed = "8";
             return testing::EncodeHeif(r, o);
         },
         libheifDecode},
    };
}

// Runs the step and returns its wall time, on a clock that is never set back. ok can only go from
// true to false, so one flag can be shared by many calls.
double millisecondsOf(const std::function<bool()>& step, bool& ok) {
    const auto start = std::chrono::steady_clock::now();
    // step() stands first on purpose: with the operands swapped, an earlier failure would skip the
    // decode and time nothing.
    ok = step() && ok;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Takes a copy, so sorting leaves the caller's order alone. An odd count gives the middle value
// (15 values: index 7), an even one the mean of the middle two (1, 2, 3, 4: 2.5), and an empty
// list 0.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

void RegisterDecodeBenchmarks(const std::filesystem::path& samplesDir,
                              const std::filesystem::path& folder,
                              std::vector<DecodeFigures>& figures) {
    // The photograph is made once, when the first decode benchmark runs.
    auto source = std::make_shared<std::optional<Raster>>();
    // The benchmarks run after this loop has ended, so each lambda copies its format and the
    // paths. The source pointer is copied too, but all copies share one photograph; figures is
    // held by reference.
    for (const Format& format : formats()) {
        benchmark::RegisterBenchmark(
            (std::string("Decode/") + format.name).c_str(),
            [format, source, samplesDir, folder, &figures](benchmark::State& run) {
                // Making the photograph, like encoding it below, happens before the timed loop and
                // stays out of the figures.
                if (!source->has_value()) {
                    *source = photo(samplesDir);
                }
                const std::filesystem::path path = folder / format.file;
                // A later run with the same folder finds the file and decodes the very same bytes,
                // without encoding again.
                if (!std::filesystem::exists(path)) {
                    const std::optional<Bytes> bytes = format.encode(**source);
                    if (!bytes || bytes->empty()) {
                        run.SkipWithError("the library cannot encode the photograph");
                        return;
                    }
                    // The stream is a temporary, so it is flushed and closed at the end of this
                    // statement, before anything reads the file.
                    std::ofstream(path, std::ios::binary)
                        .write(reinterpret_cast<const char*>(bytes->data()),
                               static_cast<std::streamsize>(bytes->size()));
                }
                const picture::PictureFormat ours = *picture::PictureFormatOf(path);
                std::vector<double> oursMs, libraryMs, ratios;
                bool ok = true;
                for (auto _ : run) {
                    // The decoded picture is freed when this lambda returns, inside the timed
                    // span, just as the library decodes free their own buffers before returning.
                    const auto readOurs = [&] {
                        const picture::ReadResult read = picture::ReadPictureFile(ours, path);
                        if (read) {
                            benchmark::DoNotOptimize(read->image);
                        }
                        return read.ok();
                    };
                    const auto readLibrary = [&] { return format.decode(path); };
                    double mine = 0, theirs = 0;
                    // The count of finished pairs decides who goes first: ours in pairs 0, 2, 4
                    // and so on. Over 15 iterations ours leads 8 times and the library 7, so
                    // neither side always gains from a file the other has just read.
                    if (oursMs.size() % 2 == 0) {
                        mine = millisecondsOf(readOurs, ok);
                        theirs = millisecondsOf(readLibrary, ok);
                    } else {
                        theirs = millisecondsOf(readLibrary, ok);
                        mine = millisecondsOf(readOurs, ok);
                    }
                    oursMs.push_back(mine);
                    libraryMs.push_back(theirs);
                    // Dividing within the pair is not the same as dividing the medians: pairs of
                    // 10/10, 30/20 and 12/15 ms have a median ratio of 1.0, while their medians
                    // give 12/15 = 0.8.
                    ratios.push_back(mine / theirs);
                    // Manual time is given in seconds, so 45 ms is passed as 0.045.
                    run.SetIterationTime(mine / 1000);
                }
                // One failed decode on either side rejects the whole run, since a decode that
                // stops early would look fast. No figures are added then.
                if (!ok) {
                    run.SkipWithError("a decode failed");
                    return;
                }
                // The values are matched to the fields by position, and the three medians are all
                // doubles, so a swapped pair would still compile.
                DecodeFigures f{format.name, format.baseline, median(oursMs), median(libraryMs),
                                median(ratios)};
                run.counters["library_ms"] = f.libraryMs;
                run.counters["ratio"] = f.ratio;
                // Replaces an earlier entry of this format, so a benchmark that is run again
                // leaves one line in the figures, the latest.
                std::erase_if(figures,
                              [&](const DecodeFigures& g) { return g.format == f.format; });
                figures.push_back(f);
            })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(15);
    }
}

}  // namespace orvane::bench
