// SPDX-License-Identifier: GPL-3.0-or-later
// The page made for paper of a whole picture, its rows toned by threads.

#include "engine/paper_engine.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "concurrency/parallel.h"
#include "engine/fingerprint.h"
#include "engine/paper_page.h"

namespace orvane::engine {

namespace {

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

}  // namespace

// MakePaperPage's way into a PaperReuse.
class PaperReuseAccess {
public:
    // The maker kept for the picture of this fingerprint and these settings with the picture
    // at the page's size when `colour`, or null.
    static PaperPageMaker* kept(PaperReuse& reuse, const PictureRows& picture,
                                std::uint64_t fingerprint, const PaperSettings& settings,
                                bool colour) {
        const bool same = reuse.maker_ && reuse.fingerprint_ == fingerprint &&
                          reuse.width_ == picture.width && reuse.height_ == picture.height &&
                          reuse.settings_ == settings;
        if (!same || (colour && !reuse.maker_->pictureAtPageSize())) {
            return nullptr;
        }
        return reuse.maker_.get();
    }
    static PaperPageMaker& keep(PaperReuse& reuse, std::unique_ptr<PaperPageMaker> maker,
                                const PictureRows& picture, std::uint64_t fingerprint,
                                const PaperSettings& settings) {
        reuse.maker_ = std::move(maker);
        reuse.fingerprint_ = fingerprint;
        reuse.width_ = picture.width;
        reuse.height_ = picture.height;
        reuse.settings_ = settings;
        return *reuse.maker_;
    }
};

PaperReuse::PaperReuse() = default;
PaperReuse::~PaperReuse() = default;

void PaperReuse::clear() {
    maker_.reset();
    fingerprint_ = 0;
    width_ = 0;
    height_ = 0;
}

PageSize PageSizeOf(std::int32_t width, std::int32_t height, const PageValues& values) {
    if (!values.paper) {
        return {width, height};
    }
    const PaperGeometry geometry = PaperPageGeometry(width, height, *values.paper);
    return {geometry.pageWidth, geometry.pageHeight};
}

Page MakePaperPage(const PictureRows& picture, const PageValues& values, const RunOptions& options,
                   const Progress& progress) {
    const auto report = [&progress](std::int32_t value) {
        if (progress) {
            progress(value);
        }
    };
    if (picture::PixelBlockBytes(picture.width, picture.height) < 0) {
        throw std::bad_alloc();
    }
    const bool colour = values.colorize || options.keepPicture;
    // Reading the picture once for its fingerprint costs a small part of resampling it again.
    const std::uint64_t fingerprint =
        options.reuse != nullptr ? FingerprintOf(picture, options) : 0;
    PaperPageMaker* kept =
        options.reuse != nullptr
            ? PaperReuseAccess::kept(*options.reuse, picture, fingerprint, *values.paper, colour)
            : nullptr;
    std::unique_ptr<PaperPageMaker> made;
    if (kept == nullptr) {
        if (options.reuse != nullptr) {
            options.reuse->clear();  // its memory is free for the new maker
        }
        made =
            std::make_unique<PaperPageMaker>(picture.width, picture.height, *values.paper, colour);
    }
    PaperPageMaker& maker = kept != nullptr ? *kept : *made;
    const PaperGeometry& geometry = maker.geometry();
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

    const auto pictureStride = static_cast<std::ptrdiff_t>(picture::StrideFor(picture.width));
    bool halfway = false;
    while (maker.needsPictureRow()) {
        const std::int32_t y = maker.nextPictureRow();
        maker.pushPictureRow(picture.bits + (picture.height - 1 - y) * pictureStride);
        if (!halfway && 2 * std::int64_t{y + 1} >= picture.height) {
            halfway = true;
            report(10);
        }
    }
    if (!halfway) {
        report(10);  // the picture was kept from the last page
    }
    report(30);
    if (made && options.reuse != nullptr) {
        PaperReuseAccess::keep(*options.reuse, std::move(made), picture, fingerprint,
                               *values.paper);
    }
    maker.makeOutlines(values.pattern, options.kernel);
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

}  // namespace orvane::engine
