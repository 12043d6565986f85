// SPDX-License-Identifier: GPL-3.0-or-later
#include "paired_ratios.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <stdexcept>

#include "engine/page_engine.h"
#include "picture/jpeg_codec.h"

namespace orvane::bench {
namespace {

// The steady clock never steps backwards, so a change of the system time cannot spoil a reading.
// The call through std::function is timed too, on both sides of a pair alike.
double millisecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Takes its own copy because sorting would disturb the caller's order. An even count averages the
// middle two: 4, 1, 3, 2 gives 2.5. At least one value is needed, so pairUp needs `pairs` to be 1
// or more.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

PairedRatio pairUp(const std::string& what, int pairs, double target,
                   const std::function<void()>& ours, const std::function<void()>& baseline) {
    ours();  // once each first, to warm the caches and map the memory
    baseline();
    std::vector<double> oursMs, baselineMs, ratios;
    for (int i = 0; i < pairs; ++i) {
        double a = 0;
        double b = 0;
        // Three pairs run as ours-baseline, baseline-ours, ours-baseline, so neither side always
        // profits from running second.
        if (i % 2 == 0) {
            a = millisecondsOf(ours);
            b = millisecondsOf(baseline);
        } else {
            b = millisecondsOf(baseline);
            a = millisecondsOf(ours);
        }
        oursMs.push_back(a);
        baselineMs.push_back(b);
        // Divided within the pair, before any median. With ours 1, 4, 9 and baseline 2, 4, 10 both
        // medians are 4, yet the median ratio is 0.9, so the reported ratio need not equal oursMs
        // / baselineMs.
        ratios.push_back(a / b);
    }
    return {what, median(oursMs), median(baselineMs), median(ratios), target};
}

}  // namespace

std::vector<PairedRatio> MeasurePairedRatios(const picture::DibImage& image,
                                             const std::filesystem::path& folder, int pairs,
                                             double toneTarget, BenchContext& context) {
    const engine::PictureRows rows{image.bits.data(), image.width, image.height};
    const std::filesystem::path source = folder / "paired.jpg";
    const std::filesystem::path target = folder / "paired_nri.jpg";
    if (!picture::WriteJpegFile(source, image.bits.data(), image.width, image.height).ok()) {
        throw std::runtime_error("cannot write " + source.string());
    }
    // The round trip of a plain program: decode the picture's JPEG, encode a page (made once,
    // untimed) as JPEG.
    const engine::Page page = engine::MakePage(rows, {}, context.run(0, true));
    // A failed read or write throws out of MeasurePairedRatios, so a broken round trip never
    // counts as a fast baseline.
    const auto roundTrip = [&] {
        const picture::ReadResult read = picture::ReadJpegFile(source);
        if (!read.ok() ||
            !picture::WriteJpegFile(target, page.rows.data(), image.width, image.height).ok()) {
            throw std::runtime_error("the JPEG round trip failed");
        }
        benchmark::DoNotOptimize(read->image.bits.data());
    };
    const auto conversion = [&](std::int32_t threads) {
        // `threads` is copied because the returned closure runs after this call has ended; `rows`
        // and `context` outlast every pairUp below.
        return [&rows, &context, threads] {
            const engine::Page made =
                engine::MakePage(rows, {50, 255, false}, context.run(threads));
            benchmark::DoNotOptimize(made.rows.data());
        };
    };
    // Re-toning writes into this clone, which leaves `page.rows` unchanged for the round trip's
    // encoder.
    picture::PixelBlock shown = page.rows.Clone();
    picture::PixelBlock copy = image.bits.Clone();
    const auto copyPage = [&] {
        std::memcpy(copy.data(), image.bits.data(), image.bits.size());
        // Makes the compiler assume the copied bytes are read, so it cannot drop the memcpy.
        benchmark::ClobberMemory();
    };
    const auto tone = [&](bool colorize) {
        return [&, colorize] {
            engine::TonePage(rows, {50, 200, colorize}, page.edges.data(), shown.data(),
                             context.run(0));
            benchmark::ClobberMemory();
        };
    };
    // Braced initializers are evaluated in order, so the four measurements run one after another
    // and never overlap.
    return {
        pairUp("conversion, one thread / JPEG decode+encode round trip", pairs, 0.20, conversion(1),
               roundTrip),
        pairUp("conversion, two threads / JPEG decode+encode round trip", pairs, 0.12,
               conversion(2), roundTrip),
        pairUp("re-tone from edge values, plain / copy of the page", pairs, toneTarget, tone(false),
               copyPage),
        pairUp("re-tone from edge values, colorized / copy of the page", pairs, toneTarget,
               tone(true), copyPage),
    };
}

}  // namespace orvane::bench
