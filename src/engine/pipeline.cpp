// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/pipeline.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/line_art.h"

#include <sys/mman.h>

namespace orvane::engine {

namespace {

// A band of fewer rows than this costs more in starting a thread and in the four rows that
// neighbouring bands both filter than it saves.
constexpr std::int32_t kMinBandRows = 64;

// Makes the page rows of one band straight into outputRows: each picture row is read where it
// lies in the picture, each page row written where it lies in the page, with the picture's
// fill bytes. `rowDone` is called after each page row with the number made so far.
template <typename RowDone>
void makeBand(ConversionState& state, LineArtRows& filter, RowDone&& rowDone) {
    const std::ptrdiff_t stride = state.stride;
    const std::ptrdiff_t height = state.height;
    const std::ptrdiff_t pixelBytes = 3 * std::ptrdiff_t{state.width};
    const auto fillBytes = static_cast<std::size_t>(stride - pixelBytes);
    std::uint8_t* page = state.outputRows.data();
    std::int32_t made = 0;
    for (;;) {
        while (filter.pageRowReady()) {
            const std::ptrdiff_t offset = (height - 1 - filter.nextPageRow()) * stride;
            filter.takePageRow(page + offset);
            std::memcpy(page + offset + pixelBytes, state.sourceBits + offset + pixelBytes,
                        fillBytes);
            rowDone(++made);
        }
        if (!filter.needsSourceRow()) {
            return;
        }
        filter.pushSourceRow(state.sourceBits + (height - 1 - filter.nextSourceRow()) * stride);
    }
}

// Joins the threads it holds when it goes, however the scope is left: a run's threads never
// outlive the run.
class Workers {
public:
    ~Workers() {
        for (std::thread& thread : threads_) {
            thread.join();
        }
    }
    // Starts `work` on a new thread; false when no thread could be started.
    template <typename Work>
    bool start(Work&& work) {
        try {
            threads_.emplace_back(std::forward<Work>(work));
            return true;
        } catch (const std::system_error&) {
            return false;
        }
    }
    void joinAll() {
        for (std::thread& thread : threads_) {
            thread.join();
        }
        threads_.clear();
    }

private:
    std::vector<std::thread> threads_;
};

// Asks the kernel to back the 2 MiB-aligned inside of a fresh block with huge pages. The page
// is written once, top to bottom, and a fault for every 4 KiB of it costs more than making the
// rows; where huge pages are not offered the advice is refused and nothing changes.
void adviseHugePages(std::uint8_t* block, std::size_t size) {
    constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t last = (begin + size) & ~(kHuge - 1);
    if (first < last) {
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
}

}  // namespace

std::int32_t ThreadsFor(std::int32_t height, std::int32_t requested) {
    std::int32_t wanted = requested;
    if (wanted <= 0) {
        wanted = static_cast<std::int32_t>(std::max(1u, std::thread::hardware_concurrency()));
    }
    return std::clamp(height / kMinBandRows, 1, wanted);
}

void RunStages(ConversionState& state, bool toned,
               const std::function<void(std::int32_t progress)>& afterStage) {
    RunStages(state, toned, afterStage, RunOptions{});
}

void RunStages(ConversionState& state, bool toned,
               const std::function<void(std::int32_t progress)>& afterStage,
               const RunOptions& options) {
    const auto report = [&afterStage](std::int32_t progress) {
        if (afterStage) {
            afterStage(progress);
        }
    };
    state.toneBase = 255 - static_cast<std::int64_t>(state.lineTone);
    try {
        AllocatePlanes(state);
        state.outputRows =
            picture::PixelBlock::Uninitialized(static_cast<std::size_t>(state.imageSize));
        adviseHugePages(state.outputRows.data(), state.outputRows.size());

        const EdgeRule rule(state.pattern);
        const PageTone tone =
            toned ? PageTone::Toned(state.toneBase, state.colorize != 0) : PageTone::Untoned();
        const std::int32_t bandCount = ThreadsFor(state.height, options.threads);
        std::vector<std::unique_ptr<LineArtRows>> bands;
        for (std::int32_t i = 0; i < bandCount; ++i) {
            // Band i makes rows [i·h/n, (i+1)·h/n); 64-bit because i·h may not fit 32 bits.
            const auto bound = [&](std::int32_t k) {
                return static_cast<std::int32_t>(std::int64_t{k} * state.height / bandCount);
            };
            bands.push_back(std::make_unique<LineArtRows>(state.width, state.height, rule, tone,
                                                          options.kernel, bound(i), bound(i + 1),
                                                          /*sourceRowsStay=*/true));
        }
        report(1);

        // Bands 1.. go to threads of their own; the calling thread makes band 0 and reports
        // the progress of the run as its band passes each fifth, then any band no thread could
        // be started for.
        std::vector<std::exception_ptr> failures(static_cast<std::size_t>(bandCount));
        std::vector<std::int32_t> leftOver;
        {
            Workers workers;
            for (std::int32_t i = 1; i < bandCount; ++i) {
                const bool started = workers.start([&state, &bands, &failures, i] {
                    try {
                        makeBand(state, *bands[i], [](std::int32_t) {});
                    } catch (...) {
                        failures[i] = std::current_exception();
                    }
                });
                if (!started) {
                    leftOver.push_back(i);
                }
            }
            static constexpr std::int32_t kMilestones[] = {10, 30, 50, 70};
            const std::int32_t rows = state.height / bandCount;  // the rows of band 0
            std::int32_t next = 0;
            makeBand(state, *bands[0], [&](std::int32_t made) {
                while (next < 4 && std::int64_t{made} * 5 >= std::int64_t{rows} * (next + 1)) {
                    report(kMilestones[next]);
                    ++next;
                }
            });
            for (; next < 4; ++next) {
                report(kMilestones[next]);
            }
            for (const std::int32_t i : leftOver) {
                makeBand(state, *bands[i], [](std::int32_t) {});
            }
            workers.joinAll();
        }
        for (const std::exception_ptr& failure : failures) {
            if (failure) {
                std::rethrow_exception(failure);
            }
        }
        report(100);
    } catch (...) {
        // A run that does not finish leaves nothing behind: no half-made page.
        state.outputRows.reset();
        throw;
    }
    FreePlanes(state);
}

void ReTonePage(std::int32_t lineTone, std::int32_t colorize, std::int32_t width,
                std::int32_t height, const std::uint8_t* edgeBits, const std::uint8_t* sourceBits,
                std::uint8_t* pageBits, Kernel kernel) {
    // The same tables as a toned run, so both give the same bytes.
    const PageTone tone = PageTone::Toned(255 - static_cast<std::int64_t>(lineTone), colorize != 0);
    const auto stride = static_cast<std::ptrdiff_t>(picture::StrideFor(width));
    for (std::ptrdiff_t m = 0; m < height; ++m) {
        const std::ptrdiff_t offset = m * stride;
        ToneRow(tone, edgeBits + offset, 3, sourceBits + offset, pageBits + offset, width, kernel,
                RowStores::Streamed);
    }
}

void ReTonePageFromPlane(std::int32_t lineTone, std::int32_t colorize, std::int32_t width,
                         std::int32_t height, const std::uint8_t* edgePlane,
                         const std::uint8_t* sourceBits, std::uint8_t* pageBits, Kernel kernel) {
    const PageTone tone = PageTone::Toned(255 - static_cast<std::int64_t>(lineTone), colorize != 0);
    const auto stride = static_cast<std::ptrdiff_t>(picture::StrideFor(width));
    for (std::ptrdiff_t m = 0; m < height; ++m) {
        const std::ptrdiff_t offset = m * stride;
        ToneRow(tone, edgePlane + m * std::ptrdiff_t{width}, 1, sourceBits + offset,
                pageBits + offset, width, kernel, RowStores::Streamed);
    }
}

picture::PixelBlock EdgePlaneOf(std::int32_t width, std::int32_t height,
                                const std::uint8_t* edgeBits) {
    const std::ptrdiff_t w = width;
    const auto stride = static_cast<std::ptrdiff_t>(picture::StrideFor(width));
    picture::PixelBlock plane =
        picture::PixelBlock::Uninitialized(static_cast<std::size_t>(w * height));
    for (std::ptrdiff_t m = 0; m < height; ++m) {
        const std::uint8_t* row = edgeBits + m * stride;
        std::uint8_t* to = plane.data() + m * w;
        for (std::ptrdiff_t x = 0; x < w; ++x) {
            to[x] = row[3 * x];
        }
    }
    return plane;
}

}  // namespace orvane::engine
