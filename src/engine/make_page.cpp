// SPDX-License-Identifier: GPL-3.0-or-later
// The page of a whole picture, its rows shared by threads; and the page made again from its
// edge values.

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "concurrency/parallel.h"
#include "engine/line_art.h"
#include "engine/page_engine.h"
#include "engine/paper_engine.h"

namespace orvane::engine {

namespace {

// A band of fewer rows than this costs more in handing it to a worker and in the four rows
// that neighbouring bands both filter than it saves.
constexpr std::int32_t kMinBandRows = 64;

// Where a run writes: the page's rows and, when kept, its edge values.
struct PageTarget {
    const PictureRows& picture;
    Page& page;
};

// Makes the page rows of one band straight into the page: each picture row is read where it
// lies in the picture, each page row written where it lies in the page, with the picture's
// fill bytes, and its edge values where they lie in the edge plane. `rowDone` is called after
// each page row with the number made so far.
template <typename RowDone>
void makeBand(const PageTarget& target, LineArtRows& filter, RowDone&& rowDone) {
    const PictureRows& picture = target.picture;
    const std::ptrdiff_t width = picture.width;
    const std::ptrdiff_t height = picture.height;
    const auto stride = static_cast<std::ptrdiff_t>(picture::StrideFor(width));
    const std::ptrdiff_t pixelBytes = 3 * width;
    const auto fillBytes = static_cast<std::size_t>(stride - pixelBytes);
    std::uint8_t* rows = target.page.rows.data();
    std::uint8_t* edges = target.page.edges.data();
    std::int32_t made = 0;
    for (;;) {
        while (filter.pageRowReady()) {
            const std::ptrdiff_t memoryRow = height - 1 - filter.nextPageRow();
            const std::ptrdiff_t offset = memoryRow * stride;
            filter.takePageRow(rows + offset,
                               edges != nullptr ? edges + memoryRow * width : nullptr);
            std::memcpy(rows + offset + pixelBytes, picture.bits + offset + pixelBytes, fillBytes);
            rowDone(++made);
        }
        if (!filter.needsSourceRow()) {
            return;
        }
        filter.pushSourceRow(picture.bits + (height - 1 - filter.nextSourceRow()) * stride);
    }
}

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
    return std::clamp(height / kMinBandRows, 1, std::max(requested, 1));
}

std::int32_t ThreadsOf(const RunContext& context) {
    const std::int64_t available =
        1 + (context.pool != nullptr ? std::int64_t{context.pool->size()} : 0);
    const std::int64_t allowed = context.threads > 0 ? context.threads : available;
    return static_cast<std::int32_t>(std::min(available, allowed));
}

Page MakePage(const PictureRows& picture, const PageValues& values, const RunOptions& options,
              const Progress& progress) {
    if (values.paper) {
        return MakePaperPage(picture, values, options, progress);
    }
    const auto report = [&progress](std::int32_t value) {
        if (progress) {
            progress(value);
        }
    };
    // PixelBlockBytes refuses a size that is not positive or whose rows would not fit the
    // 32-bit size of a pixel block; such a picture cannot be held, which callers report as a
    // memory shortage like any other.
    const std::int64_t imageSize = picture::PixelBlockBytes(picture.width, picture.height);
    if (imageSize < 0) {
        throw std::bad_alloc();
    }
    Page page;
    page.width = picture.width;
    page.height = picture.height;
    page.rows = picture::PixelBlock::Uninitialized(static_cast<std::size_t>(imageSize));
    adviseHugePages(page.rows.data(), page.rows.size());
    if (options.keepEdges) {
        page.edges = picture::PixelBlock::Uninitialized(static_cast<std::size_t>(picture.width) *
                                                        static_cast<std::size_t>(picture.height));
    }

    const EdgeRule rule(values.pattern);
    const PageTone tone = PageTone::Toned(values.toneBase(), values.colorize);
    const std::int32_t threads = ThreadsOf(options);
    const std::int32_t bandCount = ThreadsFor(picture.height, threads);
    std::vector<std::unique_ptr<LineArtRows>> bands;
    for (std::int32_t i = 0; i < bandCount; ++i) {
        // Band i makes rows [i·h/n, (i+1)·h/n); 64-bit because i·h may not fit 32 bits.
        const auto bound = [&](std::int32_t k) {
            return static_cast<std::int32_t>(std::int64_t{k} * picture.height / bandCount);
        };
        bands.push_back(std::make_unique<LineArtRows>(picture.width, picture.height, rule, tone,
                                                      options.kernel, bound(i), bound(i + 1),
                                                      /*sourceRowsStay=*/true));
    }
    report(1);

    // Bands 1.. go to the free workers; the calling thread makes band 0 and reports the
    // progress of the run as its band passes each fifth, then any band no worker took.
    const PageTarget target{picture, page};
    concurrency::RunBands(options.pool, threads, bandCount, [&](std::int32_t i) {
        if (i != 0) {
            makeBand(target, *bands[i], [](std::int32_t) {});
            return;
        }
        static constexpr std::int32_t kMilestones[] = {10, 30, 50, 70};
        const std::int32_t rows = picture.height / bandCount;  // the rows of band 0
        std::int32_t next = 0;
        makeBand(target, *bands[0], [&](std::int32_t made) {
            while (next < 4 && std::int64_t{made} * 5 >= std::int64_t{rows} * (next + 1)) {
                report(kMilestones[next]);
                ++next;
            }
        });
        for (; next < 4; ++next) {
            report(kMilestones[next]);
        }
    });
    report(100);
    return page;
}

void TonePage(const PictureRows& picture, const PageValues& values, const std::uint8_t* edges,
              std::uint8_t* pageRows, const RunContext& context) {
    // The tables of MakePage, so both give the same bytes.
    const PageTone tone = PageTone::Toned(values.toneBase(), values.colorize);
    const std::ptrdiff_t width = picture.width;
    const auto stride = static_cast<std::ptrdiff_t>(picture::StrideFor(width));
    const auto toneRows = [&](std::ptrdiff_t first, std::ptrdiff_t end) {
        for (std::ptrdiff_t m = first; m < end; ++m) {
            const std::ptrdiff_t offset = m * stride;
            ToneRow(tone, edges + m * width, picture.bits + offset, pageRows + offset,
                    picture.width, context.kernel, RowStores::Streamed);
        }
    };
    // The rows are shared by the threads as MakePage shares them: re-toning moves as many
    // bytes as a copy of the page and a few operations a byte, which one core alone does not
    // keep up with.
    const std::int32_t threads = ThreadsOf(context);
    const std::int32_t bandCount = ThreadsFor(picture.height, threads);
    const auto bound = [&](std::int32_t k) {
        return static_cast<std::ptrdiff_t>(std::int64_t{k} * picture.height / bandCount);
    };
    concurrency::RunBands(context.pool, threads, bandCount,
                          [&](std::int32_t i) { toneRows(bound(i), bound(i + 1)); });
}

}  // namespace orvane::engine
