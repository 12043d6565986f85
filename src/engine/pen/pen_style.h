// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page made for paper as a page style (page_maker.h makes it): the print's size, whole
// pages on the run's threads, streams on one thread or two, the picture kept at its working
// size and the page's between pages, and its strokes as polylines.

#include <cstdint>
#include <memory>

#include "engine/page_style.h"

namespace orvane::engine {

class PenPageMaker;

class PenStyle final : public PageStyle {
public:
    PageSize pageSize(std::int32_t width, std::int32_t height,
                      const PageValues& values) const override;
    Page makePage(const PictureRows& picture, const PageValues& values, const RunOptions& options,
                  const Progress& progress) const override;
    StreamOutcome streamPage(picture::RowSource& source, picture::RowSink& sink,
                             const PageValues& values, const RunOptions& options) const override;
    PageStrokes strokes(const PictureRows& picture, const PageValues& values,
                        const RunOptions& options) const override;

private:
    // The fingerprint what is kept of `picture` goes under; 0 without options.keep.
    static std::uint64_t fingerprintFor(const PictureRows& picture, const RunOptions& options);
    // The maker options.keep kept for this picture and these settings, with the picture at the
    // page's size when `colour`; null when there is none.
    PenPageMaker* keptMaker(const PictureRows& picture, const PenSettings& settings, bool colour,
                            const RunOptions& options, std::uint64_t fingerprint) const;
    // A new maker for the picture, once what options.keep holds is dropped (its memory is free
    // for the new one).
    static std::unique_ptr<PenPageMaker> newMaker(const PictureRows& picture,
                                                  const PenSettings& settings, bool colour,
                                                  const RunOptions& options);
    // Moves `maker`, with every picture row in, into options.keep when there is one (the
    // maker itself stays where it is in memory); else leaves it.
    void keepMaker(const PictureRows& picture, const PenSettings& settings,
                   const RunOptions& options, std::uint64_t fingerprint,
                   std::unique_ptr<PenPageMaker>& maker) const;
};

}  // namespace orvane::engine
