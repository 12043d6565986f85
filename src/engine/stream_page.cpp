// SPDX-License-Identifier: GPL-3.0-or-later
// The page of a picture passed row by row: the page-row driver, on one thread or with the
// picture decoded on a thread of its own.

#include <cstddef>
#include <thread>
#include <vector>

#include "engine/line_art.h"
#include "engine/page_engine.h"
#include "engine/paper_engine.h"
#include "engine/row_queue.h"

namespace orvane::engine {

namespace {

// Page rows on their way from the decoding thread to the filtering one. A few dozen rows let
// either side run ahead of the other for a moment without holding more than a sliver of the
// picture.
constexpr std::size_t kQueuedRows = 32;
constexpr std::size_t kWakeRows = 8;

// Picture rows kept for the filter. Before picture row s is pushed every page row up to s − 3
// has been taken, and a colorized page row p reads picture row p only, so row s may take the
// place of row s − 3 (the filter keeps its own gray rows for the 5 × 5 window).
constexpr std::int32_t kSourceRing = 3;

std::size_t rowBytesOf(const picture::RowSource& source) {
    return 3 * static_cast<std::size_t>(source.width());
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
// thread can be started.
StreamOutcome runWithDecodingThread(picture::RowSource& source, picture::RowSink& sink,
                                    const EdgeRule& rule, const PageTone& tone, Kernel kernel) {
    PageRows pageRows(source, rule, tone, kernel);
    switch (PipeRows(
        rowBytesOf(source), source.height(), kQueuedRows, kWakeRows,
        [&](std::uint8_t* row) { return pageRows.next(row); },
        [&](const std::uint8_t* row) { return sink.writeRow(row); })) {
        case PipeOutcome::Done:
            return StreamOutcome::Made;
        case PipeOutcome::ProducerFailed:
            return StreamOutcome::SourceFailed;
        case PipeOutcome::ConsumerFailed:
            return StreamOutcome::SinkFailed;
        case PipeOutcome::NoThread:
            break;
    }
    return runOnThisThread(source, sink, rule, tone, kernel);
}

}  // namespace

StreamOutcome StreamPage(picture::RowSource& source, picture::RowSink& sink,
                         const PageValues& values, const RunOptions& options) {
    if (values.paper) {
        return StreamPaperPage(source, sink, values, options);
    }
    const EdgeRule rule(values.pattern);
    const PageTone tone = PageTone::Toned(values.toneBase(), values.colorize);
    const unsigned threads = options.threads > 0 ? static_cast<unsigned>(options.threads)
                                                 : std::thread::hardware_concurrency();
    if (threads > 1) {
        return runWithDecodingThread(source, sink, rule, tone, options.kernel);
    }
    return runOnThisThread(source, sink, rule, tone, options.kernel);
}

}  // namespace orvane::engine
