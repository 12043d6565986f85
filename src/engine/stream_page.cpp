// SPDX-License-Identifier: GPL-3.0-or-later
// The page of a picture passed row by row: the page-row driver, on one thread or with the
// picture decoded on a thread of its own; and the page made for paper, which takes the whole
// picture before its first row.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

#include "concurrency/row_queue.h"
#include "engine/line_art.h"
#include "engine/page_engine.h"
#include "engine/paper_page.h"

namespace orvane::engine {

namespace {

// Rows on their way from one thread to the other (picture rows or page rows). A few dozen rows
// let either side run ahead of the other for a moment without holding more than a sliver of
// the picture.
constexpr std::size_t kQueuedRows = 32;
constexpr std::size_t kWakeRows = 8;

// Page rows for paper made at a time on one thread: few enough to stay in the cache.
constexpr std::int32_t kPaperBandRows = 32;

// Picture rows kept for the filter. Before picture row s is pushed every page row up to s − 3
// has been taken, and a colorized page row p reads picture row p only, so row s may take the
// place of row s − 3 (the filter keeps its own gray rows for the 5 × 5 window).
constexpr std::int32_t kSourceRing = 3;

std::size_t rowBytesOf(const picture::RowSource& source) {
    return 3 * static_cast<std::size_t>(source.width());
}

// How a stream through two threads ended: the source is the producing side or feeds it, the
// sink the consuming side or is fed by it. None when no worker was free.
std::optional<StreamOutcome> outcomeOf(concurrency::PipeOutcome outcome) {
    switch (outcome) {
        case concurrency::PipeOutcome::Done:
            return StreamOutcome::Made;
        case concurrency::PipeOutcome::ProducerFailed:
            return StreamOutcome::SourceFailed;
        case concurrency::PipeOutcome::ConsumerFailed:
            return StreamOutcome::SinkFailed;
        case concurrency::PipeOutcome::NoThread:
            break;
    }
    return std::nullopt;
}

// Page rows made from the rows of a source, top first: each call reads the picture rows the
// next page row waits for and makes it.
class PageRows {
public:
    PageRows(picture::RowSource& source, const EdgeRule& rule, const PageTone& tone, Kernel kernel)
        : source_(source),
          filter_(source.width(), source.height(), rule, tone, kernel, 0, -1,
                  /*sourceRowsStay=*/true),
          ring_(static_cast<std::size_t>(kSourceRing) * rowBytesOf(source)) {}

    // Writes the next page row into `out` (3·width bytes); false when the source could not
    // deliver a row. To be called once for every row of the picture.
    bool next(std::uint8_t* out) {
        while (!filter_.pageRowReady()) {
            // A page row is missing, so a picture row is still wanted.
            const std::int32_t row = filter_.nextSourceRow();
            std::uint8_t* slot =
                ring_.data() + static_cast<std::size_t>(row % kSourceRing) * rowBytesOf(source_);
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
    std::vector<std::uint8_t> row(rowBytesOf(source));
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
    const std::optional<StreamOutcome> piped = outcomeOf(concurrency::PipeRows(
        pool, rowBytesOf(source), source.height(), kQueuedRows, kWakeRows,
        [&](std::uint8_t* row) { return pageRows.next(row); },
        [&](const std::uint8_t* row) { return sink.writeRow(row); }));
    return piped ? *piped : runOnThisThread(source, sink, rule, tone, kernel);
}

// The page made for paper. Its first row needs the whole picture: with two threads the picture
// is decoded on one while the other resamples it (which costs about as much), and then the
// page's rows are drawn on one while the other hands them on (to an encoder, as a rule).
StreamOutcome streamPaperPage(picture::RowSource& source, picture::RowSink& sink,
                              const PageValues& values, Kernel kernel,
                              concurrency::WorkerPool* pool) {
    const bool twoThreads = pool != nullptr;
    PaperPageMaker maker(source.width(), source.height(), *values.paper, values.colorize);
    std::optional<StreamOutcome> piped;
    if (twoThreads) {
        piped = outcomeOf(concurrency::PipeRows(
            pool, rowBytesOf(source), source.height(), kQueuedRows, kWakeRows,
            [&](std::uint8_t* row) { return source.readRow(row); },
            [&](const std::uint8_t* row) {
                maker.pushPictureRow(row);
                return true;
            }));
    }
    if (!piped) {
        std::vector<std::uint8_t> row(rowBytesOf(source));
        while (maker.needsPictureRow()) {
            if (!source.readRow(row.data())) {
                return StreamOutcome::SourceFailed;
            }
            maker.pushPictureRow(row.data());
        }
    } else if (*piped != StreamOutcome::Made) {
        return *piped;
    }
    maker.makeOutlines(values.pattern, kernel);

    const PageTone tone = PageTone::Toned(values.toneBase(), values.colorize);
    const PaperGeometry& geometry = maker.geometry();
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(geometry.pageWidth);
    const auto stride = static_cast<std::ptrdiff_t>(rowBytes);
    if (twoThreads) {
        std::int32_t next = 0;
        piped = outcomeOf(concurrency::PipeRows(
            pool, rowBytes, geometry.pageHeight, kQueuedRows, kWakeRows,
            [&](std::uint8_t* row) {
                maker.toneRows(tone, next, next + 1, row, stride, nullptr, 0, kernel);
                ++next;
                return true;
            },
            [&](const std::uint8_t* row) { return sink.writeRow(row); }));
        if (piped) {
            return *piped;
        }
    }
    std::vector<std::uint8_t> rows(rowBytes * kPaperBandRows);
    for (std::int32_t first = 0; first < geometry.pageHeight; first += kPaperBandRows) {
        const std::int32_t end = std::min(first + kPaperBandRows, geometry.pageHeight);
        maker.toneRows(tone, first, end, rows.data(), stride, nullptr, 0, kernel);
        for (std::int32_t y = first; y < end; ++y) {
            if (!sink.writeRow(rows.data() + static_cast<std::size_t>(y - first) * rowBytes)) {
                return StreamOutcome::SinkFailed;
            }
        }
    }
    return StreamOutcome::Made;
}

}  // namespace

StreamOutcome StreamPage(picture::RowSource& source, picture::RowSink& sink,
                         const PageValues& values, const RunOptions& options) {
    // A second thread only when the context allows one.
    concurrency::WorkerPool* pool = ThreadsOf(options) > 1 ? options.pool : nullptr;
    if (values.paper) {
        return streamPaperPage(source, sink, values, options.kernel, pool);
    }
    const EdgeRule rule(values.pattern);
    const PageTone tone = PageTone::Toned(values.toneBase(), values.colorize);
    if (pool != nullptr) {
        return runWithDecodingThread(pool, source, sink, rule, tone, options.kernel);
    }
    return runOnThisThread(source, sink, rule, tone, options.kernel);
}

}  // namespace orvane::engine
