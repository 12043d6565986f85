// SPDX-License-Identifier: GPL-3.0-or-later
// The default page of a whole picture, its rows shared by threads, and of a picture passed row
// by row, on one thread or with the picture decoded on a second one.

#include "engine/default_style.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "concurrency/parallel.h"
#include "engine/line_art.h"
#include "engine/stream_rows.h"

namespace orvane::engine {

namespace {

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

// Picture rows kept for the filter. Before picture row s is pushed every page row up to s − 3
// has been taken, and a colorized page row p reads picture row p only, so row s may take the
// place of row s − 3 (the filter keeps its own gray rows for the 5 × 5 window).
constexpr std::int32_t kSourceRing = 3;

// Page rows made from the rows of a source, top first: each call reads the picture rows the
// next page row waits for and makes it.
class PageRows {
public:
    PageRows(picture::RowSource& source, const EdgeRule& rule, const PageTone& tone, Kernel kernel)
        : source_(source),
          filter_(source.width(), source.height(), rule, tone, kernel, 0, -1,
                  /*sourceRowsStay=*/true),
          ring_(static_cast<std::size_t>(kSourceRing) * stream_rows::RowBytesOf(source)) {}

    // Writes the next page row into `out` (3·width bytes); false when the source could not
    // deliver a row. To be called once for every row of the picture.
    bool next(std::uint8_t* out) {
        while (!filter_.pageRowReady()) {
            // A page row is missing, so a picture row is still wanted.
            const std::int32_t row = filter_.nextSourceRow();
            std::uint8_t* slot = ring_.data() + static_cast<std::size_t>(row % kSourceRing) *
                                                    stream_rows::RowBytesOf(source_);
            if (!source_.readRow(slot)) {
                return false;
            }
            filter_.pushSourceRow(slot);
        }
        filter_.takePageRow(out);
        return true;
    }

private:
    picture::RowSource& source_;
    LineArtRows filter_;
    std::vector<std::uint8_t> ring_;
};

StreamOutcome runOnThisThread(picture::RowSource& source, picture::RowSink& sink,
                              const EdgeRule& rule, const PageTone& tone, Kernel kernel) {
    PageRows pageRows(source, rule, tone, kernel);
    std::vector<std::uint8_t> row(stream_rows::RowBytesOf(source));
    for (std::int32_t y = 0; y < source.height(); ++y) {
        if (!pageRows.next(row.data())) {
            return StreamOutcome::SourceFailed;
        }
        if (!sink.writeRow(row.data())) {
            return StreamOutcome::SinkFailed;
        }
    }
    return StreamOutcome::Made;
}

// Decodes and filters on a thread of its own while this thread hands the page rows on (to an
// encoder, as a rule). Encoding a page row costs about as much as decoding and filtering a
// picture row together, so the two halves overlap well, and the thread that reads the picture
// never waits for a slow filter: it waits only when the queue of page rows is full. The page
// rows made before the source fails are still handed on. Falls back to one thread when no
// worker of `pool` is free.
StreamOutcome runWithDecodingThread(concurrency::WorkerPool* pool, picture::RowSource& source,
                                    picture::RowSink& sink, const EdgeRule& rule,
                                    const PageTone& tone, Kernel kernel) {
    PageRows pageRows(source, rule, tone, kernel);
    const std::optional<StreamOutcome> piped = stream_rows::OutcomeOf(concurrency::PipeRows(
        pool, stream_rows::RowBytesOf(source), source.height(), stream_rows::kQueuedRows,
        stream_rows::kWakeRows, [&](std::uint8_t* row) { return pageRows.next(row); },
        [&](const std::uint8_t* row) { return sink.writeRow(row); }));
    return piped ? *piped : runOnThisThread(source, sink, rule, tone, kernel);
}

}  // namespace

PageSize DefaultStyle::pageSize(std::int32_t width, std::int32_t height, const PageValues&) const {
    return {width, height};
}

Page DefaultStyle::makePage(const PictureRows& picture, const PageValues& values,
                            const RunOptions& options, const Progress& progress) const {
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
    if (options.recycle != nullptr) {
        // The page is made in new memory, which the kernel can back with huge pages; the blocks
        // of the page before are freed first, so that the two are never held at once.
        options.recycle->rows.reset();
        options.recycle->edges.reset();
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

StreamOutcome DefaultStyle::streamPage(picture::RowSource& source, picture::RowSink& sink,
                                       const PageValues& values, const RunOptions& options) const {
    const EdgeRule rule(values.pattern);
    const PageTone tone = PageTone::Toned(values.toneBase(), values.colorize);
    if (concurrency::WorkerPool* pool = stream_rows::SecondThreadOf(options)) {
        return runWithDecodingThread(pool, source, sink, rule, tone, options.kernel);
    }
    return runOnThisThread(source, sink, rule, tone, options.kernel);
}

PageStrokes DefaultStyle::strokes(const PictureRows&, const PageValues&, const RunOptions&) const {
    return {};
}

}  // namespace orvane::engine
