// SPDX-License-Identifier: GPL-3.0-or-later
// The one place a page style is chosen, the engine's functions that hand the work to it, and
// what the styles share: re-toning from edge values, the threads of a run and what is kept of
// a picture.

#include "engine/page_style.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "concurrency/parallel.h"
#include "engine/default_style.h"
#include "engine/pen/pen_style.h"

namespace orvane::engine {

namespace {

// A band of fewer rows than this costs more in handing it to a worker and in the four rows
// that neighbouring bands both filter than it saves.
constexpr std::int32_t kMinBandRows = 64;

}  // namespace

const PageStyle& StyleOf(const PageValues& values) {
    // The styles hold nothing: one of each serves every page.
    static const DefaultStyle kDefault;
    static const PenStyle kPen;
    if (values.pen) {
        return kPen;
    }
    return kDefault;
}

PageSize PageSizeOf(std::int32_t width, std::int32_t height, const PageValues& values) {
    return StyleOf(values).pageSize(width, height, values);
}

Page MakePage(const PictureRows& picture, const PageValues& values, const RunOptions& options,
              const Progress& progress) {
    return StyleOf(values).makePage(picture, values, options, progress);
}

void TonePage(const PictureRows& picture, const PageValues& values, const std::uint8_t* edges,
              std::uint8_t* pageRows, const RunContext& context) {
    StyleOf(values).tonePage(picture, values, edges, pageRows, context);
}

StreamOutcome StreamPage(picture::RowSource& source, picture::RowSink& sink,
                         const PageValues& values, const RunOptions& options) {
    return StyleOf(values).streamPage(source, sink, values, options);
}

PageStrokes MakePageStrokes(const PictureRows& picture, const PageValues& values,
                            const RunOptions& options) {
    return StyleOf(values).strokes(picture, values, options);
}

void PageStyle::tonePage(const PictureRows& picture, const PageValues& values,
                         const std::uint8_t* edges, std::uint8_t* pageRows,
                         const RunContext& context) const {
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

std::int32_t ThreadsFor(std::int32_t height, std::int32_t requested) {
    return std::clamp(height / kMinBandRows, 1, std::max(requested, 1));
}

std::int32_t ThreadsOf(const RunContext& context) {
    const std::int64_t available =
        1 + (context.pool != nullptr ? std::int64_t{context.pool->size()} : 0);
    const std::int64_t allowed = context.threads > 0 ? context.threads : available;
    return static_cast<std::int32_t>(std::min(available, allowed));
}

PictureKeep::PictureKeep() = default;
PictureKeep::~PictureKeep() = default;

void PictureKeep::clear() {
    kept_.reset();
    style_ = nullptr;
    fingerprint_ = 0;
    picture_ = {};
}

PictureKeep::Kept* PictureKeep::find(const PageStyle& style, std::uint64_t fingerprint,
                                     PageSize picture) const {
    if (!kept_ || style_ != &style || fingerprint_ != fingerprint || !(picture_ == picture)) {
        return nullptr;
    }
    return kept_.get();
}

PictureKeep::Kept& PictureKeep::keep(const PageStyle& style, std::uint64_t fingerprint,
                                     PageSize picture, std::unique_ptr<Kept> kept) {
    clear();
    kept_ = std::move(kept);
    style_ = &style;
    fingerprint_ = fingerprint;
    picture_ = picture;
    return *kept_;
}

}  // namespace orvane::engine
