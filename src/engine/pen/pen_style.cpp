// SPDX-License-Identifier: GPL-3.0-or-later
// The page made for paper of a whole picture, its rows toned by threads; of a picture passed
// row by row; and its strokes.

#include "engine/pen/pen_style.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "concurrency/parallel.h"
#include "engine/fingerprint.h"
#include "engine/pen/page_maker.h"
#include "engine/stream_rows.h"

namespace orvane::engine {

namespace {

// Page rows for paper made at a time on one thread: few enough to stay in the cache.
constexpr std::int32_t kPenBandRows = 32;

// Zeroes the bytes after the pixels of each row of a pixel block.
void clearFillBytes(picture::PixelBlock& rows, std::int32_t width, std::int32_t height) {
    const std::size_t stride = picture::StrideFor(width);
    const std::size_t pixels = 3 * static_cast<std::size_t>(width);
    for (std::int32_t y = 0; y < height; ++y) {
        std::memset(rows.data() + static_cast<std::size_t>(y) * stride + pixels, 0,
                    stride - pixels);
    }
}

// `block` into `into` when it has `size` bytes (size above zero); else it is freed.
void take(picture::PixelBlock& block, std::size_t size, picture::PixelBlock& into) {
    if (size != 0 && block.size() == size) {
        into = std::move(block);
    }
    block.reset();
}

// What the page made for paper keeps of a picture: its maker, with every picture row in, for
// these settings.
struct PenKept final : PictureKeep::Kept {
    PenSettings settings;
    std::unique_ptr<PenPageMaker> maker;
};

// Pushes every row of `picture` (rows bottom-up, as held) into `maker`, top row first;
// `halfway` is called once half of them are in.
template <typename Halfway>
void pushPicture(PenPageMaker& maker, const PictureRows& picture, Halfway&& halfway) {
    const auto pictureStride = static_cast<std::ptrdiff_t>(picture::StrideFor(picture.width));
    bool passed = false;
    while (maker.needsPictureRow()) {
        const std::int32_t y = maker.nextPictureRow();
        maker.pushPictureRow(picture.bits + (picture.height - 1 - y) * pictureStride);
        if (!passed && 2 * std::int64_t{y + 1} >= picture.height) {
            passed = true;
            halfway();
        }
    }
}

}  // namespace

std::uint64_t PenStyle::fingerprintFor(const PictureRows& picture, const RunOptions& options) {
    // Reading the picture once for its fingerprint costs a small part of resampling it again.
    return options.keep != nullptr ? FingerprintOf(picture, options) : 0;
}

PenPageMaker* PenStyle::keptMaker(const PictureRows& picture, const PenSettings& settings,
                                  bool colour, const RunOptions& options,
                                  std::uint64_t fingerprint) const {
    if (options.keep == nullptr) {
        return nullptr;
    }
    auto* kept = static_cast<PenKept*>(
        options.keep->find(*this, fingerprint, {picture.width, picture.height}));
    if (kept == nullptr || kept->settings != settings ||
        (colour && !kept->maker->pictureAtPageSize())) {
        return nullptr;
    }
    return kept->maker.get();
}

std::unique_ptr<PenPageMaker> PenStyle::newMaker(const PictureRows& picture,
                                                 const PenSettings& settings, bool colour,
                                                 const RunOptions& options) {
    if (options.keep != nullptr) {
        options.keep->clear();
    }
    return std::make_unique<PenPageMaker>(picture.width, picture.height, settings, colour);
}

void PenStyle::keepMaker(const PictureRows& picture, const PenSettings& settings,
                         const RunOptions& options, std::uint64_t fingerprint,
                         std::unique_ptr<PenPageMaker>& maker) const {
    if (options.keep == nullptr) {
        return;
    }
    auto kept = std::make_unique<PenKept>();
    kept->settings = settings;
    kept->maker = std::move(maker);
    options.keep->keep(*this, fingerprint, {picture.width, picture.height}, std::move(kept));
}

PageSize PenStyle::pageSize(std::int32_t width, std::int32_t height,
                            const PageValues& values) const {
    const PenGeometry geometry = PenGeometryOf(width, height, *values.pen);
    return {geometry.pageWidth, geometry.pageHeight};
}

Page PenStyle::makePage(const PictureRows& picture, const PageValues& values,
                        const RunOptions& options, const Progress& progress) const {
    const auto report = [&progress](std::int32_t value) {
        if (progress) {
            progress(value);
        }
    };
    if (picture::PixelBlockBytes(picture.width, picture.height) < 0) {
        throw std::bad_alloc();
    }
    const bool colour = values.colorize || options.keepPicture;
    const std::uint64_t fingerprint = fingerprintFor(picture, options);
    PenPageMaker* kept = keptMaker(picture, *values.pen, colour, options, fingerprint);
    std::unique_ptr<PenPageMaker> made;
    if (kept == nullptr) {
        made = newMaker(picture, *values.pen, colour, options);
    }
    PenPageMaker& maker = kept != nullptr ? *kept : *made;
    const PenGeometry& geometry = maker.geometry();
    Page page;
    page.width = geometry.pageWidth;
    page.height = geometry.pageHeight;
    const std::int64_t pageBytes = picture::PixelBlockBytes(page.width, page.height);
    if (pageBytes < 0) {
        throw std::bad_alloc();
    }
    const auto edgeBytes =
        options.keepEdges ? static_cast<std::size_t>(page.width) * page.height : 0;
    if (options.recycle != nullptr) {
        // Blocks of the wrong size go before new ones are had, so the two are never held at
        // once.
        take(options.recycle->rows, static_cast<std::size_t>(pageBytes), page.rows);
        take(options.recycle->edges, edgeBytes, page.edges);
    }
    if (!page.rows) {
        page.rows = picture::PixelBlock::Uninitialized(static_cast<std::size_t>(pageBytes));
    }
    clearFillBytes(page.rows, page.width, page.height);
    if (options.keepEdges && !page.edges) {
        page.edges = picture::PixelBlock::Uninitialized(edgeBytes);
    }
    report(1);

    if (made) {
        pushPicture(*made, picture, [&] { report(10); });
    } else {
        report(10);  // the picture was kept from the last page
    }
    report(30);
    if (made) {
        keepMaker(picture, *values.pen, options, fingerprint, made);
    }
    maker.makeOutlines(values.pattern);
    report(50);

    // The page's rows are held bottom-up: top row y lies at row height − 1 − y, so the bands
    // are written from the last row upward with a negative stride.
    const PageTone tone = PageTone::Toned(values.toneBase(), values.colorize);
    const auto stride = static_cast<std::ptrdiff_t>(picture::StrideFor(page.width));
    const std::ptrdiff_t edgeStride = page.width;
    const auto band = [&](std::int32_t first, std::int32_t end) {
        const std::ptrdiff_t last = page.height - 1 - first;
        maker.toneRows(tone, first, end, page.rows.data() + last * stride, -stride,
                       options.keepEdges ? page.edges.data() + last * edgeStride : nullptr,
                       -edgeStride, options.kernel);
    };
    const std::int32_t threads = ThreadsOf(options);
    const std::int32_t bandCount = ThreadsFor(page.height, threads);
    const auto bound = [&](std::int32_t k) {
        return static_cast<std::int32_t>(std::int64_t{k} * page.height / bandCount);
    };
    concurrency::RunBands(options.pool, threads, bandCount, [&](std::int32_t i) {
        if (i != 0) {
            band(bound(i), bound(i + 1));
            return;
        }
        // Band 0 in two halves with a report between them.
        const std::int32_t middle = bound(1) / 2;
        band(0, middle);
        report(70);
        band(middle, bound(1));
    });
    if (options.keepPicture) {
        // Shared with a kept maker, which writes it no more.
        page.picture = maker.pictureAtPageSize();
    }
    report(100);
    return page;
}

// The page made for paper. Its first row needs the whole picture: with two threads the picture
// is decoded on one while the other resamples it (which costs about as much), and then the
// page's rows are drawn on one while the other hands them on (to an encoder, as a rule).
StreamOutcome PenStyle::streamPage(picture::RowSource& source, picture::RowSink& sink,
                                   const PageValues& values, const RunOptions& options) const {
    concurrency::WorkerPool* pool = stream_rows::SecondThreadOf(options);
    const bool twoThreads = pool != nullptr;
    const Kernel kernel = options.kernel;
    PenPageMaker maker(source.width(), source.height(), *values.pen, values.colorize);
    std::optional<StreamOutcome> piped;
    if (twoThreads) {
        piped = stream_rows::OutcomeOf(concurrency::PipeRows(
            pool, stream_rows::RowBytesOf(source), source.height(), stream_rows::kQueuedRows,
            stream_rows::kWakeRows, [&](std::uint8_t* row) { return source.readRow(row); },
            [&](const std::uint8_t* row) {
                maker.pushPictureRow(row);
                return true;
            }));
    }
    if (!piped) {
        std::vector<std::uint8_t> row(stream_rows::RowBytesOf(source));
        while (maker.needsPictureRow()) {
            if (!source.readRow(row.data())) {
                return StreamOutcome::SourceFailed;
            }
            maker.pushPictureRow(row.data());
        }
    } else if (*piped != StreamOutcome::Made) {
        return *piped;
    }
    maker.makeOutlines(values.pattern);

    const PageTone tone = PageTone::Toned(values.toneBase(), values.colorize);
    const PenGeometry& geometry = maker.geometry();
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(geometry.pageWidth);
    const auto stride = static_cast<std::ptrdiff_t>(rowBytes);
    if (twoThreads) {
        std::int32_t next = 0;
        piped = stream_rows::OutcomeOf(concurrency::PipeRows(
            pool, rowBytes, geometry.pageHeight, stream_rows::kQueuedRows, stream_rows::kWakeRows,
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
    std::vector<std::uint8_t> rows(rowBytes * kPenBandRows);
    for (std::int32_t first = 0; first < geometry.pageHeight; first += kPenBandRows) {
        const std::int32_t end = std::min(first + kPenBandRows, geometry.pageHeight);
        maker.toneRows(tone, first, end, rows.data(), stride, nullptr, 0, kernel);
        for (std::int32_t y = first; y < end; ++y) {
            if (!sink.writeRow(rows.data() + static_cast<std::size_t>(y - first) * rowBytes)) {
                return StreamOutcome::SinkFailed;
            }
        }
    }
    return StreamOutcome::Made;
}

PageStrokes PenStyle::strokes(const PictureRows& picture, const PageValues& values,
                              const RunOptions& options) const {
    if (picture::PixelBlockBytes(picture.width, picture.height) < 0) {
        throw std::bad_alloc();
    }
    const std::uint64_t fingerprint = fingerprintFor(picture, options);
    PenPageMaker* kept = keptMaker(picture, *values.pen, false, options, fingerprint);
    std::unique_ptr<PenPageMaker> made;
    if (kept == nullptr) {
        made = newMaker(picture, *values.pen, false, options);
        pushPicture(*made, picture, [] {});
    }
    PenPageMaker& maker = kept != nullptr ? *kept : *made;
    maker.makeOutlines(values.pattern);
    PageStrokes strokes = maker.polylines();
    if (made) {
        keepMaker(picture, *values.pen, options, fingerprint, made);
    }
    return strokes;
}

}  // namespace orvane::engine
