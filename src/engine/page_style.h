// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Page styles: each way of making a page of a picture is one implementation of PageStyle,
// which says everything the engine does with a page of that style. The default page
// (default_style.h) and the page made for paper (pen/pen_style.h) are the two there are;
// StyleOf chooses between them from the values, the one place that does. The engine's free
// functions (page_engine.h) are what callers use: each asks StyleOf and hands the work on.

#include <cstdint>

#include "engine/page_engine.h"
#include "picture/row_stream.h"

namespace orvane::engine {

class PageStyle {
public:
    virtual ~PageStyle() = default;

    // The size of the page of a `width` × `height` picture (both positive).
    virtual PageSize pageSize(std::int32_t width, std::int32_t height,
                              const PageValues& values) const = 0;

    // The page of a whole picture, as MakePage promises it; what the style keeps of a picture
    // between pages goes to and comes from options.keep.
    virtual Page makePage(const PictureRows& picture, const PageValues& values,
                          const RunOptions& options, const Progress& progress) const = 0;

    // The page of a picture passed row by row, as StreamPage promises it.
    virtual StreamOutcome streamPage(picture::RowSource& source, picture::RowSink& sink,
                                     const PageValues& values, const RunOptions& options) const = 0;

    // The toned page again from its edge values, as TonePage promises it. Every style has
    // toned its page from edge values, so this one way serves both; a style whose tone
    // depends on more overrides it.
    virtual void tonePage(const PictureRows& picture, const PageValues& values,
                          const std::uint8_t* edges, std::uint8_t* pageRows,
                          const RunContext& context) const;

    // The lines of the page for vector output, as MakePageStrokes promises them.
    virtual PageStrokes strokes(const PictureRows& picture, const PageValues& values,
                                const RunOptions& options) const = 0;
};

// The style of the page the values make: the page made for paper with PageValues::pen, the
// default page without.
const PageStyle& StyleOf(const PageValues& values);

}  // namespace orvane::engine
